// SPDX-License-Identifier: GPL-2.0-or-later
// The live views as the tick draws them: the meter glyphs, the meters and the
// voice view in both layouts after a tick with known levels and voices, and
// that they show the player's step of the same tick.
#include "patterns/live_displays.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "tests/patterns/pattern_screens.h"

namespace {

using qm_test::Peek;

std::string Cells(const pc::PString<6>& s) {
  return std::string(s.chars.data(), s.size());
}

TEST(MeterGlyphs, FullCellsBelowAHalfCellForOddLevels) {
  const struct {
    int level;
    const char* trace;
    const char* editor;
  } cases[] = {
      {0, "      ", "      "},
      {1, "     \xDC", "     \x89"},
      {2, "     \xDB", "     \x8A"},
      {4, "    \xDB\xDB", "    \x8A\x8A"},
      {7, "  \xDC\xDB\xDB\xDB", "  \x89\x8A\x8A\x8A"},
      {11, "\xDC\xDB\xDB\xDB\xDB\xDB", "\x89\x8A\x8A\x8A\x8A\x8A"},
      {12, "\xDB\xDB\xDB\xDB\xDB\xDB", "\x8A\x8A\x8A\x8A\x8A\x8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cells(TraceMeterGlyphs[static_cast<std::size_t>(c.level)]), c.trace) << c.level;
    EXPECT_EQ(Cells(EditorMeterGlyphs[static_cast<std::size_t>(c.level)]), c.editor) << c.level;
  }
  for (const auto& glyphs : {TraceMeterGlyphs, EditorMeterGlyphs}) {
    for (const auto& g : glyphs)
      EXPECT_EQ(g.len, 6);
  }
}

constexpr std::uint8_t kLevels[10] = {0, 0, 1, 11, 12, 2, 3, 4, 5, 6};  // channels 1..9

// A voice whose name's length byte says 3 but whose ten characters are all
// there, and register bytes that tell the channels apart.
VoiceRecord VoiceFor(int c) {
  VoiceRecord v;
  v.name.len = 3;
  for (int i = 0; i < 10; ++i)
    v.name.chars[static_cast<std::size_t>(i)] = static_cast<char>((i < 3 ? 'a' : 'A') + i + c);
  for (int k = 1; k <= 13; ++k)
    v.Reg(k) = static_cast<std::uint8_t>(c * 16 + k);
  return v;
}

std::string NameFor(int c) {
  const VoiceRecord v = VoiceFor(c);
  return std::string(v.name.chars.data(), 10);
}

std::string HexFor(int c) {
  const VoiceRecord v = VoiceFor(c);
  std::string s;
  for (int k = 1; k <= 13; ++k) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", v.Reg(k));
    s += two;
  }
  return s;
}

class LiveDisplays : public qm_test::PatternScreens {
 protected:
  // Known levels, voices and mutes, then one tick that neither plays a line
  // nor lets the meters fall.
  void TickWithKnownState() {
    Peek([] {
      for (int c = 1; c <= 9; ++c) {
        VuLevel[static_cast<std::size_t>(c)] = kLevels[c];
        ChannelVoices[static_cast<std::size_t>(c)] = VoiceFor(c);
      }
      ChannelOn[2] = 0;
      VuDecayPhase = 0;
      TickCountdown = 200;
      return 0;
    });
    host_.RunTicks(1);
  }
  void StartTrace() {
    StartProgram();
    Peek([] {
      SongLength = 1;
      return 0;
    });
    Press({"F7"});
  }
};

TEST_F(LiveDisplays, TraceLayout) {
  StartTrace();
  TickWithKnownState();
  for (int c = 1; c <= 9; ++c) {
    SCOPED_TRACE(c);
    const int x = 50 + 2 * c;
    const std::string glyphs = Cells(TraceMeterGlyphs[kLevels[c]]);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(host_.Char(x, 4 + i),
                static_cast<std::uint8_t>(glyphs[static_cast<std::size_t>(i)]));
      EXPECT_EQ(host_.Attr(x, 4 + i), i < 2 ? 0x04 : 0x02);
    }
    EXPECT_EQ(host_.Char(x, 10), '0' + c);
    EXPECT_EQ(host_.Attr(x, 10), c == 2 ? 0x08 : 0x0F);
    EXPECT_EQ(host_.Text(41, 12 + c, 39), " " + NameFor(c) + " " + HexFor(c) + " ");
    EXPECT_TRUE(AttrsAre(41, 12 + c, 39, 0x07));
  }
}

TEST_F(LiveDisplays, EditorLayout) {
  StartProgram();
  Press({"F2"});
  const std::string grid_row = host_.Row(13);
  TickWithKnownState();
  for (int c = 1; c <= 9; ++c) {
    SCOPED_TRACE(c);
    const int x = 68 + c;
    const std::string glyphs = Cells(EditorMeterGlyphs[kLevels[c]]);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(host_.Char(x, 4 + i),
                static_cast<std::uint8_t>(glyphs[static_cast<std::size_t>(i)]));
      EXPECT_EQ(host_.Attr(x, 4 + i), i < 2 ? 0x04 : 0x02);
    }
    EXPECT_EQ(host_.Char(x, 10), 0x80 + c - 1);
    EXPECT_EQ(host_.Attr(x, 10), c == 2 ? 0x08 : 0x0F);
    EXPECT_EQ(host_.Text(68, 12 + c, 13), " " + NameFor(c) + " \xB3");
    EXPECT_TRUE(AttrsAre(68, 12 + c, 12, 0x07));
  }
  // Nothing else: the grid beside the voices keeps its cells.
  EXPECT_EQ(host_.Row(13).substr(0, 67), grid_row.substr(0, 67));
  EXPECT_EQ(host_.Text(69, 11, 10), std::string(10, ' '));
}

TEST_F(LiveDisplays, TheTickDrawsThePlayersStepOfTheSameTick) {
  StartProgram();
  Peek([] {
    SongLength = 1;
    NoteAt(0, 0, 4) = 40;
    return 0;
  });
  Press({"F7"});
  host_.RunTicks(1);
  EXPECT_EQ(Peek([] { return std::tuple(int{PlayLine}, int{VuLevel[4]}); }), std::tuple(1, 12));
  EXPECT_EQ(host_.Text(58, 4, 1), "\xDB");
  EXPECT_EQ(host_.Text(58, 9, 1), "\xDB");
  EXPECT_EQ(host_.Attr(2, 6), 0x4F);  // line 1 now on red
  EXPECT_EQ(host_.Attr(2, 5), 0x0F);
  EXPECT_EQ(host_.Text(42, 16, 10), "Silence   ");
}

TEST_F(LiveDisplays, UnderTheMenuAfterTraceModeInItsLayout) {
  StartTrace();
  Press({"Esc"});
  TickWithKnownState();
  EXPECT_EQ(host_.Char(58, 4), static_cast<std::uint8_t>(Cells(TraceMeterGlyphs[12])[0]));
  EXPECT_EQ(host_.Text(42, 13, 10), NameFor(1));
  // The trace lines are off under the menu.
  const std::string row = host_.Row(15);
  Peek([] {
    PlayLine = 40;
    return 0;
  });
  host_.RunTicks(1);
  EXPECT_EQ(host_.Row(15), row);
}

}  // namespace
