// SPDX-License-Identifier: GPL-2.0-or-later
// Sound tests: the machine as start-up leaves it (tick installed, timer at
// its program rate, engine state, chip initialised) with the offline
// renderer on the real chip, and a few measurements of the samples.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/engine_init.h"
#include "engine/opl.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/offline_renderer.h"
#include "render/program_machine.h"
#include "tests/support/busy_song.h"

// A pure sine on the carrier: the modulator never attacks (attack rate 0),
// the carrier holds full level (sustained envelope, sustain level 0).
inline VoiceRecord SineVoice() {
  VoiceRecord v = Silence;
  v.name = "Sine      ";
  v.registers = {0x01, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  return v;
}

// A struck voice: instant attack, then a steady fall (not sustained,
// decay rate 6 towards sustain level 15).
inline VoiceRecord DecayingVoice() {
  VoiceRecord v = SineVoice();
  v.name = "Decaying  ";
  v.Reg(2) = 0x01;
  v.Reg(6) = 0xF6;
  v.Reg(8) = 0xF6;
  return v;
}

inline double Rms(std::span<const std::int16_t> s) {
  double sum = 0;
  for (std::int16_t x : s)
    sum += double(x) * x;
  return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

inline double Db(double ratio) {
  return 20 * std::log10(ratio);
}

// The frequency from the rising zero crossings, each placed by linear
// interpolation between its two samples. A crossing counts only after the
// wave has been well below zero since the last one: a slow low note steps
// around zero on its falling edge too (the chip's output of a sine near its
// zero is 0 or -1).
inline double FrequencyHz(std::span<const std::int16_t> s, double rate_hz) {
  constexpr int kHysteresis = 64;
  double first = -1;
  double last = -1;
  int crossings = 0;
  bool armed = false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < -kHysteresis) armed = true;
    if (armed && s[i - 1] < 0 && s[i] >= 0) {
      armed = false;
      const double t = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * rate_hz / (last - first);
}

class SongSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn();
    // The virtual clock first: every port access from here on is stamped by it.
    renderer_ = std::make_unique<render::OfflineRenderer>();
    render::PrepareProgramMachine();
  }
  void TearDown() override { renderer_.reset(); }
  // The machine as start-up leaves it again, for a second render in one test.
  void Restart() {
    TearDown();
    SetUp();
  }

  // Samples of one tick period, rounded.
  static std::size_t TickSamples() { return static_cast<std::size_t>(pc::TickPeriodSamples()); }

  std::unique_ptr<render::OfflineRenderer> renderer_;
};
