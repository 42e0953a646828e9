// SPDX-License-Identifier: GPL-2.0-or-later
// Hand-made SBI and IBK files for the tests, built field by field from the
// layouts (not through the program's writers), so that a writer and a
// reader that agree on a wrong layout still fail.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qm_test {

using VoiceFileBytes = std::vector<std::uint8_t>;

// The eleven register bytes of a file voice, in file order: modulator and
// carrier 20h, 40h, 60h, 80h, E0h, then C0h.
using ElevenBytes = std::array<std::uint8_t, 11>;

// Distinct bytes base, base + 1, ...: a byte in a wrong place shows.
inline ElevenBytes CountingBytes(std::uint8_t base) {
  ElevenBytes b{};
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>(base + i);
  return b;
}

// "SBI" 1Ah, the name NUL-padded to 32 bytes (a 32-byte name has no NUL),
// the eleven bytes, five bytes `tail`; resized to `size` (filled with 0)
// when that is not 0.
inline VoiceFileBytes SbiFile(const std::string& name, const ElevenBytes& regs,
                              std::uint8_t tail = 0, std::size_t size = 0) {
  VoiceFileBytes b = {'S', 'B', 'I', 0x1A};
  std::string field = name;
  field.resize(32, '\0');
  b.insert(b.end(), field.begin(), field.end());
  b.insert(b.end(), regs.begin(), regs.end());
  b.insert(b.end(), 5, tail);
  if (size != 0) b.resize(size, 0);
  return b;
}

// "IBK" 1Ah, 128 records (instrument k, from 1: CountingBytes(k), five bytes
// 0), 128 names of 9 bytes (name(k) NUL-padded; nine characters fill the
// field); resized to `size` when that is not 0.
template <typename NameOf>
VoiceFileBytes IbkFile(NameOf name_of, std::size_t size = 0) {
  VoiceFileBytes b = {'I', 'B', 'K', 0x1A};
  for (int k = 1; k <= 128; ++k) {
    const ElevenBytes regs = CountingBytes(static_cast<std::uint8_t>(k));
    b.insert(b.end(), regs.begin(), regs.end());
    b.insert(b.end(), 5, 0);
  }
  for (int k = 1; k <= 128; ++k) {
    std::string field = name_of(k);
    field.resize(9, '\0');
    b.insert(b.end(), field.begin(), field.end());
  }
  if (size != 0) b.resize(size, 0);
  return b;
}

// Instrument k named "Ibk k" ("Ibk 1".."Ibk 128").
inline std::string IbkName(int k) {
  return "Ibk " + std::to_string(k);
}

}  // namespace qm_test
