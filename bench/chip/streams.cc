// SPDX-License-Identifier: GPL-2.0-or-later
#include "streams.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

constexpr std::uint8_t kModOffset[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr std::uint16_t kNotes[12] = {0x159, 0x16D, 0x183, 0x19A, 0x1B2, 0x1CC,
                                      0x1E8, 0x205, 0x223, 0x244, 0x267, 0x28B};

std::uint64_t SampleAt(double seconds) {
  return static_cast<std::uint64_t>(seconds * chip::kSampleRateHz);
}

class Builder {
 public:
  void Add(std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
    stream.writes.push_back({sample, reg, value});
  }
  // A voice on channel c: both operators sounding, with tremolo and vibrato
  // on some, feedback and a waveform that vary with the channel.
  void Voice(std::uint64_t at, int c) {
    const auto m = kModOffset[c];
    const auto k = static_cast<std::uint8_t>(m + 3);
    const auto cu = static_cast<unsigned>(c);
    Add(at, static_cast<std::uint8_t>(0x20 + m), static_cast<std::uint8_t>(0x21 | (cu & 1) << 7));
    Add(at, static_cast<std::uint8_t>(0x23 + m),
        static_cast<std::uint8_t>(0x21 | (cu % 3 == 0) << 6));
    Add(at, static_cast<std::uint8_t>(0x40 + m), 0x10);
    Add(at, static_cast<std::uint8_t>(0x43 + m), 0x04);
    Add(at, static_cast<std::uint8_t>(0x60 + m), 0xF2);
    Add(at, static_cast<std::uint8_t>(0x63 + m), 0xE3);
    Add(at, static_cast<std::uint8_t>(0x80 + m), 0x35);
    Add(at, static_cast<std::uint8_t>(0x83 + m), 0x26);
    Add(at, static_cast<std::uint8_t>(0xE0 + m), static_cast<std::uint8_t>(cu & 3));
    Add(at, static_cast<std::uint8_t>(0xE0 + k), static_cast<std::uint8_t>((cu >> 1) & 3));
    Add(at, static_cast<std::uint8_t>(0xC0 + c),
        static_cast<std::uint8_t>(((1 + cu % 7) << 1) | (cu == 4)));
  }
  // Notes on channel c every 60 ms from `from` to `to` seconds: key off,
  // then one sample later the new note keyed on.
  void Notes(int c, double from, double to) {
    int n = 0;
    for (double t = from + 0.004 * c; t < to; t += 0.060, ++n) {
      const std::uint64_t at = SampleAt(t);
      const std::uint16_t f = kNotes[(n * 5 + c * 7) % 12];
      const auto block = static_cast<std::uint8_t>(2 + (n + c) % 5);
      Add(at, static_cast<std::uint8_t>(0xB0 + c), static_cast<std::uint8_t>(block << 2));
      Add(at + 1, static_cast<std::uint8_t>(0xA0 + c), static_cast<std::uint8_t>(f & 0xFF));
      Add(at + 1, static_cast<std::uint8_t>(0xB0 + c),
          static_cast<std::uint8_t>(0x20 | block << 2 | f >> 8));
    }
  }
  Stream Finish(double seconds) {
    stream.samples = SampleAt(seconds);
    std::stable_sort(stream.writes.begin(), stream.writes.end(),
                     [](const TimedWrite& a, const TimedWrite& b) { return a.sample < b.sample; });
    return stream;
  }
  Stream stream;
};

void Setup(Builder& b, int channels) {
  b.Add(0, 0x01, 0x20);
  b.Add(0, 0xBD, 0xC0);
  for (int c = 0; c < channels; ++c)
    b.Voice(0, c);
}

}  // namespace

Stream BusyMelodic(double seconds) {
  Builder b;
  Setup(b, 9);
  for (int c = 0; c < 9; ++c)
    b.Notes(c, 0.0, seconds);
  return b.Finish(seconds);
}

Stream Rhythm(double seconds) {
  Builder b;
  Setup(b, 9);
  for (int c = 0; c < 6; ++c)
    b.Notes(c, 0.0, seconds);
  b.Add(0, 0xA6, 0x40);
  b.Add(0, 0xB6, 0x09);
  b.Add(0, 0xA7, 0x80);
  b.Add(0, 0xB7, 0x0A);
  b.Add(0, 0xA8, 0x58);
  b.Add(0, 0xB8, 0x09);
  constexpr std::uint8_t kDrums[5] = {0x10, 0x01, 0x08, 0x04, 0x02};
  int n = 0;
  for (double t = 0.0; t < seconds; t += 0.060, ++n) {
    const std::uint64_t at = SampleAt(t);
    b.Add(at, 0xBD, 0xE0);
    b.Add(at + 1, 0xBD, static_cast<std::uint8_t>(0xE0 | kDrums[n % 5] | kDrums[(n + 2) % 5]));
  }
  return b.Finish(seconds);
}

Stream Idle(double seconds) {
  Builder b;
  Setup(b, 9);
  for (int c = 0; c < 9; ++c)
    b.Notes(c, 0.0, 1.0);
  for (int c = 0; c < 9; ++c)
    b.Add(SampleAt(1.0), static_cast<std::uint8_t>(0xB0 + c), 0x00);
  return b.Finish(seconds);
}

void SplitAt(const Stream& stream, double seconds, Stream& head, Stream& tail) {
  const std::uint64_t at = SampleAt(seconds);
  head = {};
  tail = {};
  head.samples = at;
  tail.samples = stream.samples - at;
  for (const TimedWrite& w : stream.writes) {
    if (w.sample < at) {
      head.writes.push_back(w);
    } else {
      tail.writes.push_back({w.sample - at, w.reg, w.value, w.clock});
    }
  }
}

void Play(const Stream& stream, chip::Ym3812& chip, std::vector<std::int16_t>& out) {
  out.resize(stream.samples);
  std::uint64_t pos = 0;
  for (const TimedWrite& w : stream.writes) {
    if (w.sample >= stream.samples) break;
    if (w.sample > pos) {
      chip.Generate(out.data() + pos, w.sample - pos);
      pos = w.sample;
    }
    if (w.clock < 0) {
      chip.Write(w.reg, w.value);
    } else {
      chip.WriteAt(w.reg, w.value, w.clock);
    }
  }
  chip.Generate(out.data() + pos, stream.samples - pos);
}

Stream AtClocks(const Stream& stream) {
  Stream at = stream;
  for (std::size_t i = 0; i < at.writes.size(); ++i)
    at.writes[i].clock = static_cast<int>(i * 29 % chip::kClocksPerSample);
  return at;
}

}  // namespace bench
