// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/vgm_export.h"

#include <algorithm>
#include <cmath>

#include "chip/ym3812.h"
#include "engine/song.h"
#include "platform/chip_timeline.h"
#include "platform/cp437.h"
#include "platform/port_bus.h"
#include "render/output_file.h"
#include "render/song_session.h"
#include "render/vgm_reader.h"

namespace render {
namespace {

// One VGM sample, in chip samples. Each pass starts at another fraction of
// a chip sample (a tick is 725.33 of them), and the machine time's rounding
// grows with it, so the same writes of two passes differ in their times in
// the pass by a little; a VGM player cannot tell times apart that are less
// than one of its samples apart.
constexpr double kSameOffset = pc::kChipSampleRateHz / kVgmRateHz;

std::u16string Utf16Text(const pc::PString<40>& text) {
  std::string_view cp437 = text.view();
  while (!cp437.empty() && (cp437.back() == ' ' || cp437.back() == '\x08'))
    cp437.remove_suffix(1);
  std::u16string out;
  for (const char c : cp437)
    out.push_back(static_cast<char16_t>(pc::Cp437ToUnicode(static_cast<std::uint8_t>(c))));
  return out;
}

}  // namespace

bool SamePassWrites(std::span<const PassWrite> a, std::span<const PassWrite> b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const PassWrite& x, const PassWrite& y) {
        return x.reg == y.reg && x.value == y.value && std::abs(x.offset - y.offset) < kSameOffset;
      });
}

VgmLoopBuilder::VgmLoopBuilder(std::uint32_t clock_hz, double first_pass_time)
    : clock_hz_(clock_hz), pass_start_time_(first_pass_time) {
  pass_offsets_.push_back(0);
  pass_times_.push_back(0);
}

void VgmLoopBuilder::AddWrites(std::span<const AppliedWrite> writes) {
  for (const AppliedWrite& applied : writes) {
    const pc::StampedWrite& w = applied.write;
    if (!w.data) {
      index_ = w.value;
      continue;
    }
    const auto sample = static_cast<std::uint64_t>(std::max<std::int64_t>(0, applied.sample));
    std::uint64_t time = std::max(VgmTimeOfChipSample(sample, clock_hz_), commands_.Now());
    if (last_sample_ >= 0 && applied.sample != last_sample_) time = std::max(time, last_time_ + 1);
    commands_.Write(time, index_, w.value);
    current_.push_back({index_, w.value, w.time - pass_start_time_});
    last_sample_ = applied.sample;
    last_time_ = time;
  }
}

bool VgmLoopBuilder::EndPass(double next_pass_time) {
  const auto start_sample = static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, pc::ChipTimeline::StampSample(next_pass_time)));
  commands_.WaitUntil(VgmTimeOfChipSample(start_sample, clock_hz_));
  pass_offsets_.push_back(commands_.Size());
  pass_times_.push_back(commands_.Now());
  const int ended = pass_;
  if (ended >= 3 && SamePassWrites(previous_, current_)) {
    // The pass that just ended repeats the one before: loop that one, and
    // end the file where this one began.
    const auto loop = static_cast<std::size_t>(ended - 2);  // pass ended - 1 starts here
    const auto end = static_cast<std::size_t>(ended - 1);
    loop_pass_ = ended - 1;
    loop_offset_ = pass_offsets_[loop];
    loop_samples_ = pass_times_[end] - pass_times_[loop];
    commands_.Truncate(pass_offsets_[end], pass_times_[end]);
    return true;
  }
  previous_.swap(current_);
  current_.clear();
  ++pass_;
  pass_start_time_ = next_pass_time;
  return false;
}

void VgmLoopBuilder::EndAt(std::uint64_t chip_sample) {
  commands_.WaitUntil(VgmTimeOfChipSample(chip_sample, clock_hz_));
}

namespace {

// One render of the song into the builder: with a loop, pass after pass
// until two agree or the last pass allowed; without, one pass and the tail.
VgmLoopBuilder Render(const RenderInput& input, bool loop, const VgmExportSettings& settings,
                      const Progress& progress) {
  SongSession session;
  session.Start(input);
  VgmLoopBuilder builder(chip::kMasterClockHz, SongSession::NextTickTime());
  const std::uint64_t pass_ticks = SongSession::TicksPerPass();
  std::vector<std::int16_t> samples;
  const auto tick = [&] {
    samples.clear();
    session.RenderTick(samples);
    builder.AddWrites(session.LastWrites());
  };
  if (!loop) {
    const std::uint64_t end =
        session.SamplesOfTicks(pass_ticks) +
        static_cast<std::uint64_t>(std::llround(settings.tail_seconds * pc::kChipSampleRateHz));
    for (std::uint64_t t = 0; session.Position() < static_cast<std::int64_t>(end); ++t) {
      if (t == pass_ticks) session.ReleaseAllNotes();
      tick();
      if (progress && t % 64 == 0) progress(double(session.Position()) / double(end));
    }
    builder.EndAt(end);
    return builder;
  }
  const int last_pass = settings.last_loop_pass + 1;
  for (int pass = 1; pass <= last_pass; ++pass) {
    for (std::uint64_t t = 0; t < pass_ticks; ++t) {
      tick();
      if (progress && t % 64 == 0) {
        progress(std::min(1.0, (double(pass - 1) + double(t) / double(pass_ticks)) / 3));
      }
    }
    if (builder.EndPass(SongSession::NextTickTime())) break;
  }
  return builder;
}

}  // namespace

VgmExportResult ExportSongToVgm(const RenderInput& input, const std::string& path,
                                const VgmExportSettings& settings, const Progress& progress) {
  RefuseOverwritingInput(path, input.device, input.inode);
  VgmExportResult result;
  VgmLoopBuilder builder = Render(input, settings.loop, settings, progress);
  if (settings.loop && builder.LoopPass() == 0) {
    result.notice = "no two passes alike up to pass " +
                    std::to_string(settings.last_loop_pass + 1) +
                    "; written without a loop: one pass, then the notes released";
    builder = Render(input, false, settings, progress);
  } else if (builder.LoopPass() > 2) {
    result.notice = "passes 2 and 3 differ; the loop starts at pass " +
                    std::to_string(builder.LoopPass()) + ", where the passes repeat";
  }
  VgmFileFields fields;
  fields.clock_hz = chip::kMasterClockHz;
  fields.total_samples = builder.TotalSamples();
  fields.loop = builder.LoopPass() > 0;
  fields.loop_command_offset = builder.LoopOffset();
  fields.loop_samples = builder.LoopSamples();
  fields.title = Utf16Text(SongName);
  fields.author = Utf16Text(SongComposer);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = BuildVgmFile(builder.Commands(), fields);
  } catch (const RenderError& e) {
    throw RenderError(path + ": " + e.what());
  }
  OutputFile out(path);
  out.Write(bytes);
  result.file.path = path;
  result.file.seconds = double(fields.total_samples) / kVgmRateHz;
  result.file.bytes = out.Commit();
  result.loop_pass = builder.LoopPass();
  result.loop_seconds = double(fields.loop_samples) / kVgmRateHz;
  return result;
}

}  // namespace render
