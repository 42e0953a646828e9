// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "platform/dos_files.h"
#include "platform/pit.h"
#include "platform/screen.h"
#include "shell/dispatch.h"
#include "shell/start_values.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;
using qm_test::ScreenLog;

struct Out {
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const Out&, const Out&) = default;
};

bool IsPit(std::uint16_t port) {
  return port >= 0x40 && port <= 0x43;
}
bool IsChip(std::uint16_t port) {
  return port == 0x388 || port == 0x389 || port == 0x228 || port == 0x229;
}

// The port writes in order, those for which keep(port) holds.
template <typename Keep>
std::vector<Out> Writes(const std::vector<pc::PortAccess>& log, Keep keep) {
  std::vector<Out> out;
  for (const pc::PortAccess& a : log) {
    if (a.is_out && keep(a.port)) out.push_back({a.port, a.value});
  }
  return out;
}

class StartUp : public qm_test::ShellTest {};

TEST_F(StartUp, UploadsTheProgramsEighteenGlyphs) {
  StartProgram();
  for (int code = 0; code < 256; ++code) {
    const bool ours = (code >= 128 && code <= 138) || (code >= 210 && code <= 216);
    EXPECT_EQ(pc::GlyphUploaded(static_cast<std::uint8_t>(code)), ours) << code;
  }
  const std::pair<std::uint8_t, pc::Glyph> samples[] = {
      {128, {0x00, 0x00, 0x08, 0x18, 0x28, 0x08, 0x08, 0x08, 0x08, 0x08, 0x3E, 0, 0, 0, 0, 0}},
      {136, {0x00, 0x00, 0x1C, 0x22, 0x22, 0x22, 0x1E, 0x02, 0x02, 0x04, 0x18, 0, 0, 0, 0, 0}},
      {137, {0, 0, 0, 0, 0, 0, 0, 0, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C}},
      {210,
       {0x00, 0x00, 0x01, 0x07, 0x06, 0x0C, 0x18, 0x18, 0x30, 0x30, 0x60, 0x60, 0x60, 0xC0, 0xC0,
        0xC0}},
      {213,
       {0x03, 0x03, 0x03, 0x06, 0x06, 0x06, 0x0C, 0x0C, 0x18, 0x18, 0x30, 0x60, 0xE0, 0x80, 0x00,
        0x00}},
      {216, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80}},
  };
  for (const auto& [code, shape] : samples)
    EXPECT_EQ(pc::GlyphShape(code), shape) << int{code};
}

TEST_F(StartUp, ProgramsTheTimerThenInitialisesTheChipFirst) {
  host_.EnablePortLog(true);
  StartProgram();
  const auto log = host_.PortLog();
  EXPECT_EQ(Writes(log, IsPit), (std::vector<Out>{{0x43, 0x34}, {0x40, 0x00}, {0x40, 0x44}}));
  EXPECT_EQ(pc::PitDivisor(), 17408u);
  const std::vector<Out> chip = Writes(log, IsChip);
  ASSERT_GE(chip.size(), 6u);
  EXPECT_EQ(std::vector<Out>(chip.begin(), chip.begin() + 6), (std::vector<Out>{{0x388, 0x01},
                                                                                {0x389, 0x20},
                                                                                {0x388, 0x08},
                                                                                {0x389, 0x00},
                                                                                {0x388, 0xBD},
                                                                                {0x389, 0xC0}}));
  // Nothing else reaches the chip until a voice is loaded.
  EXPECT_EQ(chip.size(), 6u);
  // The timer rate is set before the chip is touched at all.
  const auto first_chip =
      std::find_if(log.begin(), log.end(), [](const pc::PortAccess& a) { return IsChip(a.port); });
  const auto after_last_pit = std::find_if(log.rbegin(), log.rend(), [](const pc::PortAccess& a) {
                                return IsPit(a.port);
                              }).base();
  EXPECT_LE(after_last_pit - log.begin(), first_chip - log.begin());
  EXPECT_EQ(pc::GetIntVec(pc::kTimerTickVector), &TimerTick);
}

TEST_F(StartUp, SetsTheStartValues) {
  StartProgram();
  Peek([] {
    EXPECT_EQ(EditTopLine, 0);
    EXPECT_EQ(EditCursorRow, 0);
    EXPECT_EQ(EditChannel, 1);
    EXPECT_EQ(EditColumn, 0);
    EXPECT_EQ(EditPattern, 0);
    EXPECT_EQ(EditOctave, 2);
    EXPECT_EQ(ClipLength, 0);
    EXPECT_EQ(BlockChannel, 0);
    EXPECT_EQ(BlockWholePattern, 0);
    EXPECT_EQ(BlockStart, 255);
    EXPECT_EQ(BlockEnd, 63);
    EXPECT_EQ(BankListRow, 1);
    EXPECT_EQ(BankListTop, 0);
    EXPECT_EQ(OplPortBase, 0x388);
    EXPECT_EQ(VuDecayPhase, 1);
    EXPECT_EQ(Playing, 0);
    EXPECT_EQ(SongLength, 0);
    EXPECT_EQ(SongSpeed, 8);
    EXPECT_EQ(SongName, "Quavermill");
    EXPECT_EQ(SongComposer, "Kestrelix");
    EXPECT_EQ(SongVoices[31], Silence);
    for (int c = 1; c <= 9; ++c)
      EXPECT_EQ(ChannelOn[c], 63) << c;
    EXPECT_EQ(SongDirectory, pc::CurrentDirectory() + "/");
    return 0;
  });
}

// The table of the program's state (engine/state_table.h) holds every
// start value above: start-up leaves each row at it but the ones that
// NewSong (the song, and TickCountdown) and the bank set afterwards, and
// InitShellStartValues resets every shell row.
TEST_F(StartUp, LeavesEveryRowOfTheStateTableAtItsStartValueButNewSongsAndTheBanks) {
  StartProgram();
  const std::vector<StateEntry> rows = ProgramState();
  std::vector<std::string_view> changed;
  Peek([&] {
    for (const StateEntry& row : rows) {
      if (!AtStartValue(row)) changed.push_back(row.name);
    }
    return 0;
  });
  EXPECT_EQ(changed,
            (std::vector<std::string_view>{"SongVoices", "ChannelVoices", "SongSpeed", "SongName",
                                           "SongComposer", "BankVoices", "TickCountdown"}));
  Peek([] {
    for (const StateEntry& row : ShellState()) {
      for (std::uint8_t& b : row.bytes())
        b = 0xA5;
    }
    InitShellStartValues();
    for (const StateEntry& row : ShellState())
      EXPECT_TRUE(AtStartValue(row)) << row.name;
    return 0;
  });
}

TEST_F(StartUp, LoadsTheCommandLineSongWithSongDirectorySet) {
  static std::string seen;
  seen = "not called";
  ScreenEntries screens = qm_test::StandInScreens();
  screens.LoadCommandLineSong = [] { seen = SongDirectory; };
  SetScreenEntries(screens);
  StartProgram();
  EXPECT_EQ(seen, pc::CurrentDirectory() + "/");
}

TEST_F(StartUp, SongDirectoryOfTheRootHasOneSlash) {
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(::chdir("/"), 0);
  StartProgram();
  EXPECT_EQ(Peek([] { return SongDirectory; }), "/");
  std::filesystem::current_path(before);
}

TEST_F(StartUp, AltXGivesTheMachineBack) {
  const pc::InterruptHandler found = pc::GetIntVec(pc::kTimerTickVector);
  StartProgram();
  Peek([] {
    SongLength = 1;
    return 0;
  });
  Press({"F5"});
  host_.EnablePortLog(true);
  host_.Key("Alt-X");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 0);
  EXPECT_EQ(Playing, 0);
  const auto log = host_.PortLog();
  // The player stops first: the chip's channels are silenced.
  EXPECT_EQ(Writes(log, IsChip).size(), 117u * 2);
  EXPECT_EQ(Writes(log, IsPit), (std::vector<Out>{{0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00}}));
  EXPECT_EQ(pc::PitDivisor(), 65536u);
  EXPECT_EQ(pc::GetIntVec(pc::kTimerTickVector), found);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(host_.Row(y), std::string(80, ' ')) << y;
    for (int x = 1; x <= 80; ++x)
      ASSERT_EQ(host_.Attr(x, y), 0x07) << x << "," << y;
  }
  EXPECT_TRUE(host_.Cursor().Visible());
  EXPECT_EQ(host_.Cursor().start_line, 6);
  EXPECT_EQ(host_.Cursor().end_line, 7);
}

class CommandLineSong : public qm_test::ShellTest {
 protected:
  // A stand-in loader that gives the song one pattern.
  void UseSongWithPatterns() {
    ScreenEntries screens = qm_test::StandInScreens();
    screens.LoadCommandLineSong = [] { SongLength = 1; };
    SetScreenEntries(screens);
  }
};

TEST_F(CommandLineSong, WithPatternsPlaysInTraceModeBeforeTheMenu) {
  UseSongWithPatterns();
  StartProgram();
  EXPECT_EQ(ScreenLog(), std::vector<int>{7});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, LoopPattern, PlayPattern); }),
            std::tuple(1, 0, 0));
  EXPECT_NE(host_.Char(3, 2), 0xB3);  // no drop-down yet
  Press({"Esc"});
  EXPECT_EQ(host_.Char(3, 2), 0xB3);
  EXPECT_EQ(Peek([] { return Playing; }), 1);  // the song plays on
}

TEST_F(CommandLineSong, WithoutPatternsTheMenuComesUpDirectly) {
  StartProgram();
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_EQ(Peek([] { return Playing; }), 0);
  EXPECT_EQ(host_.Char(3, 2), 0xB3);
}

TEST_F(CommandLineSong, AHotKeyThatLeavesTraceModeLeadsOn) {
  UseSongWithPatterns();
  StartProgram();
  Press({"F2"});
  EXPECT_EQ(ScreenLog(), (std::vector<int>{7, 2}));
  Press({"Esc"});
  EXPECT_EQ(host_.Char(3, 2), 0xB3);
  EXPECT_EQ(Peek([] { return NextScreen; }), 0);
}

TEST_F(CommandLineSong, AltXInTraceModeQuits) {
  UseSongWithPatterns();
  StartProgram();
  host_.Key("Alt-X");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(host_.Result().exit_code, 0);
  EXPECT_EQ(ScreenLog(), std::vector<int>{7});
}

}  // namespace
