// SPDX-License-Identifier: GPL-2.0-or-later
#include "song.h"

#include <algorithm>

namespace chip_test {
namespace {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next(256)); }

 private:
  std::uint32_t state_;
};

constexpr std::uint8_t kOffsets[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A,
                                       0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

}  // namespace

std::vector<SongWrite> TestSong(std::uint64_t samples, std::uint32_t seed) {
  Lcg rng(seed);
  std::vector<SongWrite> song;
  const auto add = [&song](std::uint64_t at, unsigned reg, unsigned value) {
    song.push_back({at, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value)});
  };
  add(0, 0x01, 0x20);
  for (std::uint8_t op : kOffsets) {
    add(0, 0x20u + op, rng.Byte());
    add(0, 0x40u + op, rng.Next(24));
    add(0, 0x60u + op, 0x80u | rng.Byte());
    add(0, 0x80u + op, rng.Byte());
    add(0, 0xE0u + op, rng.Next(4));
  }
  for (unsigned c = 0; c < 9; ++c)
    add(0, 0xC0 + c, rng.Byte());
  std::uint64_t t = 0;
  while (t < samples) {
    t += rng.Next(900);
    const unsigned c = rng.Next(9);
    const unsigned fnum = 0x100 + rng.Next(0x300);
    const unsigned block = rng.Next(8);
    switch (rng.Next(8)) {
      case 0:  // retrigger one sample apart
        add(t, 0xB0 + c, block << 2);
        add(t + 1, 0xA0 + c, fnum & 0xFF);
        add(t + 1, 0xB0 + c, 0x20 | block << 2 | fnum >> 8);
        break;
      case 1:  // off and on at once: no retrigger
        add(t, 0xB0 + c, block << 2);
        add(t, 0xB0 + c, 0x20 | block << 2 | fnum >> 8);
        break;
      case 2:
        add(t, 0xBD, rng.Byte());  // depths, rhythm mode, drums
        break;
      case 3:
        add(t, 0x20u + kOffsets[rng.Next(18)], rng.Byte());
        add(t, 0xE0u + kOffsets[rng.Next(18)], rng.Next(4));
        break;
      case 4:
        add(t, 0x60u + kOffsets[rng.Next(18)], rng.Byte());
        add(t, 0x80u + kOffsets[rng.Next(18)], rng.Byte());
        add(t, 0x40u + kOffsets[rng.Next(18)], rng.Next(64));
        break;
      case 5:  // timer 1 with CSM, or without
        add(t, 0x02, rng.Byte());
        add(t, 0x08, rng.Next(2) * 0x80 | rng.Next(2) * 0x40);
        add(t, 0x04, rng.Next(2) == 0 ? 0x80 : rng.Next(4));
        break;
      case 6:
        add(t, 0xC0 + c, rng.Byte());
        break;
      default:
        add(t, 0xB0 + c, 0x20 | block << 2 | fnum >> 8);
        break;
    }
  }
  std::stable_sort(song.begin(), song.end(),
                   [](const SongWrite& a, const SongWrite& b) { return a.sample < b.sample; });
  while (!song.empty() && song.back().sample >= samples)
    song.pop_back();
  return song;
}

}  // namespace chip_test
