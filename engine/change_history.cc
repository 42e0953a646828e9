// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/change_history.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace history {
namespace {

constexpr std::size_t kRunHeaderBytes = 9;  // region 1, offset 4, size 4
constexpr std::size_t kMaxRegions = 256;
// Chunks compared whole before the bytes of one that differs are looked at:
// most of a region is unchanged by an edit.
constexpr std::size_t kScanChunk = 64;

void PutU32(std::vector<std::uint8_t>& out, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

std::size_t GetU32(const std::uint8_t* p) {
  std::size_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | p[i];
  return value;
}

// The first index from `from` on where a and b differ, or their size.
std::size_t NextDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                           std::size_t from) {
  std::size_t i = from;
  while (i + kScanChunk <= a.size() && std::memcmp(&a[i], &b[i], kScanChunk) == 0)
    i += kScanChunk;
  while (i < a.size() && a[i] == b[i])
    ++i;
  return i;
}

// The size of the heap block the C library's allocator gives for n bytes
// (a 16-byte granule with an 8-byte header, 32 bytes at least).
std::size_t HeapBlock(std::size_t n) {
  if (n == 0) return 0;
  return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t{15});
}

// One byte of a step, for merging two steps.
struct StoredByte {
  std::size_t region;
  std::size_t offset;
  std::uint8_t value;
};

std::vector<StoredByte> BytesOf(const Step& step) {
  std::vector<StoredByte> bytes;
  for (const Run& run : step.Runs()) {
    for (std::size_t i = 0; i < run.stored.size(); ++i)
      bytes.push_back({run.region, run.offset + i, run.stored[i]});
  }
  return bytes;
}

bool Before(const StoredByte& a, const StoredByte& b) {
  return a.region != b.region ? a.region < b.region : a.offset < b.offset;
}

}  // namespace

void Step::AppendRun(std::size_t region, std::size_t offset, std::span<const std::uint8_t> bytes) {
  data_.push_back(static_cast<std::uint8_t>(region));
  PutU32(data_, offset);
  PutU32(data_, bytes.size());
  data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void Step::AddDifferences(std::size_t region, std::span<const std::uint8_t> before,
                          std::span<const std::uint8_t> after) {
  if (before.size() != after.size()) throw std::invalid_argument("a region changed its size");
  if (region >= kMaxRegions) throw std::invalid_argument("no such region");
  std::size_t i = NextDifference(before, after, 0);
  while (i < before.size()) {
    std::size_t end = i + 1;
    while (end < before.size() && before[end] != after[end])
      ++end;
    AppendRun(region, i, before.subspan(i, end - i));
    i = NextDifference(before, after, end);
  }
}

std::vector<Run> Step::Runs() const {
  std::vector<Run> runs;
  std::size_t at = 0;
  while (at < data_.size()) {
    const std::size_t size = GetU32(&data_[at + 5]);
    runs.push_back({data_[at], GetU32(&data_[at + 1]),
                    std::span<const std::uint8_t>(&data_[at + kRunHeaderBytes], size)});
    at += kRunHeaderBytes + size;
  }
  return runs;
}

void Step::Swap(State state) {
  for (const Run& run : Runs()) {
    if (run.region >= state.size() || run.offset > state[run.region].size() ||
        run.stored.size() > state[run.region].size() - run.offset) {
      throw std::out_of_range("a step's run lies outside the state");
    }
  }
  std::size_t at = 0;
  while (at < data_.size()) {
    const std::size_t size = GetU32(&data_[at + 5]);
    std::uint8_t* stored = &data_[at + kRunHeaderBytes];
    std::swap_ranges(stored, stored + size,
                     state[data_[at]].subspan(GetU32(&data_[at + 1])).begin());
    at += kRunHeaderBytes + size;
  }
}

std::size_t Step::Footprint() const {
  return sizeof(Step) + HeapBlock(data_.capacity());
}

void Step::Absorb(const Step& later, State state) {
  std::vector<StoredByte> merged = BytesOf(*this);
  for (const StoredByte& b : BytesOf(later)) {
    const auto at = std::lower_bound(merged.begin(), merged.end(), b, Before);
    if (at == merged.end() || Before(b, *at)) merged.insert(at, b);
  }
  std::erase_if(merged, [&](const StoredByte& b) {
    return b.region < state.size() && b.offset < state[b.region].size() &&
           state[b.region][b.offset] == b.value;
  });
  data_.clear();
  std::size_t i = 0;
  while (i < merged.size()) {
    std::size_t end = i + 1;
    while (end < merged.size() && merged[end].region == merged[i].region &&
           merged[end].offset == merged[end - 1].offset + 1)
      ++end;
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = i; k < end; ++k)
      bytes.push_back(merged[k].value);
    AppendRun(merged[i].region, merged[i].offset, bytes);
    i = end;
  }
  data_.shrink_to_fit();
}

bool ChangeHistory::Record(Step step) {
  if (step.Empty()) return false;
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().Footprint();
    steps_.pop_back();
  }
  step.ShrinkToFit();
  bytes_ += step.Footprint();
  steps_.push_back(std::move(step));
  ++done_;
  DropOldestBeyondBound();
  return true;
}

void ChangeHistory::AmendLast(const Step& more, State state) {
  if (more.Empty()) return;
  if (done_ == 0) {
    Record(more);
    return;
  }
  Step& last = steps_[done_ - 1];
  bytes_ -= last.Footprint();
  last.Absorb(more, state);
  if (last.Empty()) {
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_ - 1));
    --done_;
  } else {
    bytes_ += last.Footprint();
  }
  DropOldestBeyondBound();
}

const Step* ChangeHistory::Undo(State state) {
  if (done_ == 0) return nullptr;
  Step& step = steps_[done_ - 1];
  step.Swap(state);
  --done_;
  return &step;
}

const Step* ChangeHistory::Redo(State state) {
  if (done_ == steps_.size()) return nullptr;
  Step& step = steps_[done_];
  step.Swap(state);
  ++done_;
  return &step;
}

void ChangeHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

void ChangeHistory::DropOldestBeyondBound() {
  while (bytes_ > bound_ && done_ > 1) {
    bytes_ -= steps_.front().Footprint();
    steps_.pop_front();
    --done_;
  }
}

}  // namespace history
