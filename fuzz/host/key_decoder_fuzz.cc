// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input is outside bytes: any sequence must decode without a crash
// or a read out of bounds, under both function key layouts, and a decoder
// must come out of any input ready for the next (nothing pending after a
// flush).
//
// The bytes go in twice: as the raw bytes a terminal sends (one character
// each, and as UTF-8), and as what ncurses hands over, where three bytes
// that UTF-8 never holds stand for what else comes: FCh the escape delay
// running out (a flush), FDh a wide character (the next three bytes), FEh a
// key terminfo decoded (kind, number, modifiers). The corpus in corpus/
// holds the decoder tests' sequences.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/key_decoder.h"

namespace {

constexpr std::uint8_t kFlush = 0xFC, kWideChar = 0xFD, kDecodedKey = 0xFE;
constexpr int kKinds = static_cast<int>(host::TermKey::Kind::kKeypad) + 1;

void Check(bool ok) {
  if (!ok) std::abort();
}

void FeedRaw(std::string_view bytes, host::FunctionKeyLayout layout) {
  host::KeyDecoder decoder(layout);
  std::vector<pc::PcKey> keys;
  for (const char c : bytes)
    decoder.Feed(host::TermInput::Char(static_cast<unsigned char>(c)), keys);
  decoder.Flush(keys);
  Check(!decoder.Pending());
  Check(keys.size() <= bytes.size());                              // at most one key per byte
  Check(host::DecodeBytes(bytes, layout).size() <= bytes.size());  // as UTF-8
}

void FeedUnits(std::string_view bytes, host::FunctionKeyLayout layout) {
  host::KeyDecoder decoder(layout);
  std::vector<pc::PcKey> keys;
  std::size_t units = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    const auto next = [&] {
      return i + 1 < bytes.size() ? static_cast<std::uint8_t>(bytes[++i]) : std::uint8_t{0};
    };
    if (b == kFlush) {
      decoder.Flush(keys);
      Check(!decoder.Pending());
      continue;
    }
    ++units;
    if (b == kWideChar) {
      char32_t c = next();
      c = c << 8 | next();
      c = c << 8 | next();
      decoder.Feed(host::TermInput::Char(c), keys);
    } else if (b == kDecodedKey) {
      host::TermKey key;
      key.kind = static_cast<host::TermKey::Kind>(next() % kKinds);
      key.number = next();
      key.modifiers = next();
      decoder.Feed(host::TermInput::Key(key), keys);
    } else {
      decoder.Feed(host::TermInput::Char(b), keys);
    }
    Check(decoder.PendingTimeout().count() >= 0);
  }
  decoder.Flush(keys);
  Check(!decoder.Pending());
  Check(keys.size() <= units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto layout :
       {host::FunctionKeyLayout::kXterm, host::FunctionKeyLayout::kShiftedFromF11}) {
    FeedRaw(bytes, layout);
    FeedUnits(bytes, layout);
  }
  return 0;
}
