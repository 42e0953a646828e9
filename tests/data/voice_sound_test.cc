// SPDX-License-Identifier: GPL-2.0-or-later
// Every voice of the shipped bank, played through the chip as the player
// plays it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/data/shipped_table.h"
#include "tests/data/voice_sound.h"

namespace {

using bank_test::kC4;

constexpr std::size_t kSecond = 49716;
// The loudest 20 ms of a note reach at least a third of a full sine's RMS
// (2,889), whatever the note: no voice is lost to key scaling or a slow
// attack. A short drum counts by its loudest 20 ms too.
constexpr double kAudibleRms = 1000;
constexpr std::size_t kLoudestStretch = kSecond / 50;
// At full volume ("V63") five notes of one voice together stay under the
// 16-bit clamp of the chip's sum.
constexpr int kHighestPeak = 32767 / 5;
constexpr double kCents = 10;

std::string Describe(const bank::TableVoice& v) {
  return "\"" + v.name + "\" (line " + std::to_string(v.line) + ")";
}

const std::vector<bank::TableVoice>& Voices() {
  const bank::Table& table = bank_test::ShippedTable();
  EXPECT_TRUE(table.ok()) << table.error;
  return table.voices;
}

TEST(ShippedBank, HasTwoHundredVoicesWithOwnNamesAndRegisters) {
  const auto& voices = Voices();
  ASSERT_EQ(voices.size(), 200u);
  std::set<std::string> names;
  std::set<std::array<std::uint8_t, 9>> registers;
  for (const auto& v : voices) {
    EXPECT_EQ(v.name.size(), 10u) << Describe(v);
    EXPECT_NE(v.name, "Silence   ");
    EXPECT_NE(v.name.front(), ' ') << Describe(v);
    names.insert(v.name);
    registers.insert(v.registers);
  }
  EXPECT_EQ(names.size(), voices.size());
  EXPECT_EQ(registers.size(), voices.size());
}

TEST(ShippedBank, EveryVoiceIsAudibleAndNeverTooLoud) {
  for (const auto& v : Voices()) {
    const VoiceRecord voice = bank_test::TableRecord(v);
    for (int note : {25, kC4, 73}) {  // C-2, C-4, C-6
      const auto samples = bank_test::PlayNote(voice, note, kSecond);
      EXPECT_GE(bank_test::LoudestRms(samples, kLoudestStretch), kAudibleRms)
          << Describe(v) << " note " << note;
      const auto loudest = bank_test::PlayNote(bank_test::AtFullVolume(voice), note, kSecond);
      EXPECT_LE(bank_test::Peak(loudest), kHighestPeak) << Describe(v) << " note " << note;
    }
  }
}

// Voices with the carrier on multiple 1 sound at the note. The others (a
// carrier on 2 or 4) may sound one or two octaves above it, as the table's
// comments say, but always in tune.
TEST(ShippedBank, PitchedVoicesSoundAtTheNote) {
  const double note_hz = bank_test::NoteHz(kC4);
  for (const auto& v : Voices()) {
    if (!v.pitched) continue;
    const auto samples = bank_test::PlayNote(bank_test::TableRecord(v), kC4, kSecond);
    // Two whole vibrato periods (8,192 samples each) from 82 ms on.
    const double hz = bank_test::Fundamental(samples, 4096, 2 * 8192, note_hz / 1.5, note_hz * 4.5);
    ASSERT_GT(hz, 0) << Describe(v) << " has no pitch";
    const bool carrier_on_one = (v.registers[1] & 0x0F) == 1;
    const double octaves = carrier_on_one ? 0 : std::round(std::log2(hz / note_hz));
    EXPECT_GE(octaves, 0) << Describe(v);
    EXPECT_LE(octaves, 2) << Describe(v);
    const double cents = 1200 * std::log2(hz / (note_hz * std::exp2(octaves)));
    EXPECT_LE(std::abs(cents), kCents) << Describe(v) << " sounds at " << hz << " Hz";
  }
}

// A note that is let go ends: no voice rings on for ever after "OFF".
TEST(ShippedBank, EveryVoiceFallsSilentAfterItIsLetGo) {
  for (const auto& v : Voices()) {
    const auto samples = bank_test::PlayNote(bank_test::TableRecord(v), kC4, kSecond, 8 * kSecond);
    const std::vector<std::int16_t> last(samples.end() - kSecond / 2, samples.end());
    EXPECT_EQ(bank_test::Peak(last), 0) << Describe(v);
  }
}

}  // namespace
