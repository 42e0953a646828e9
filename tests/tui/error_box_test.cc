// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/error_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editor_state.h"
#include "platform/headless_host.h"
#include "platform/machine_lock.h"
#include "platform/screen.h"
#include "tui/console.h"

namespace {

std::string Framed(const std::string& text, int interior) {
  return "\xB3" + text + std::string(static_cast<std::size_t>(interior) - text.size(), ' ') +
         "\xB3";
}

std::string Top(int interior) {
  return "\xDA" + std::string(10, '\xC4') + "[Error:]" +
         std::string(static_cast<std::size_t>(interior - 18), '\xC4') + "\xBF";
}

class ErrorBox : public ::testing::Test {
 protected:
  // The box's rows from its corner, each all in 4Eh; the cells around it
  // untouched.
  void ExpectBox(int left, int top, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int y = top + static_cast<int>(i);
      const int width = static_cast<int>(rows[i].size());
      EXPECT_EQ(host_.Text(left, y, width), rows[i]) << y;
      for (int x = left; x < left + width; ++x)
        ASSERT_EQ(host_.Attr(x, y), 0x4E) << x << "," << y;
      if (left > 1) {
        EXPECT_EQ(host_.Attr(left - 1, y), 0x07) << y;
      }
      if (left + width <= 80) {
        EXPECT_EQ(host_.Attr(left + width, y), 0x07) << y;
      }
    }
    EXPECT_EQ(host_.Attr(left, top - 1), 0x07);
    EXPECT_EQ(host_.Attr(left, top + static_cast<int>(rows.size())), 0x07);
  }

  pc::HeadlessHost host_;
};

TEST_F(ErrorBox, GrowsWithItsLinesFromTheBankBoxsSize) {
  ResetConsole();
  DrawErrorBox({NamedLine(" Could not load ", "SONG.QVM", ":"), " File not found."},
               " Press any key to continue...");
  // The key line needs 29 + 1 cells, more than the 27 of the bank's box.
  ExpectBox(22, 11,
            {Top(30), Framed(" Could not load <SONG.QVM>:", 30), Framed(" File not found.", 30),
             Framed("", 30), Framed(" Press any key to continue...", 30),
             "\xC0" + std::string(30, '\xC4') + "\xD9"});
  EXPECT_EQ(TextAttr, 0x4E);
  EXPECT_EQ(CurrentWindow(), (WindowCorners{0, 0, 79, 24}));
}

TEST_F(ErrorBox, AWideBoxMovesLeftAndALongMessageMovesUp) {
  ResetConsole();
  const std::string wide(70, 'w');
  std::vector<std::string> lines(12, " line");
  lines[0] = wide;
  DrawErrorBox(lines, " Press any key...");
  // 72 cells inside: the box starts at column 80 - 74 + 1 = 7. Eleven lines
  // are shown, and the box ends on row 24.
  EXPECT_EQ(host_.Text(7, 9, 74), Top(72));
  EXPECT_EQ(host_.Text(7, 10, 74), Framed(wide, 72));
  EXPECT_EQ(host_.Text(7, 24, 74), "\xC0" + std::string(72, '\xC4') + "\xD9");
  EXPECT_EQ(host_.Text(7, 23, 74), Framed(" Press any key...", 72));
  EXPECT_EQ(host_.Attr(7, 25), 0x07);
}

TEST(ErrorBoxText, ANameTooLongKeepsItsEndAndTheLineFitsTheWidestBox) {
  EXPECT_EQ(NamedLine(" Could not find ", "ST.BNK", "!"), " Could not find <ST.BNK>!");
  const std::string name = std::string(100, 'd') + "/the-end.qvm";
  const std::string line = NamedLine(" Could not save ", name, ":");
  EXPECT_EQ(line.size(), 76u);
  EXPECT_EQ(line.substr(0, 20), " Could not save <...");
  EXPECT_EQ(line.substr(line.size() - 14), "/the-end.qvm>:");
}

TEST(ErrorBoxText, ReasonsBreakAtBlanksIntoLinesThatFit) {
  EXPECT_EQ(ReasonLines("File not found."), std::vector<std::string>{" File not found."});
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += "word" + std::to_string(i) + " ";
  const std::vector<std::string> lines = ReasonLines(words);
  ASSERT_EQ(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 76u);
    EXPECT_EQ(line[0], ' ');
    EXPECT_NE(line.back(), ' ');
    joined += line;
  }
  EXPECT_EQ(joined, " " + words.substr(0, words.size() - 1));  // every word, in order
  const std::vector<std::string> split = ReasonLines(std::string(100, 'x'));
  EXPECT_EQ(split,
            (std::vector<std::string>{" " + std::string(75, 'x'), " " + std::string(25, 'x')}));
  EXPECT_TRUE(ReasonLines("").empty());
}

TEST_F(ErrorBox, AMessageWaitsForOneKeyAndPutsTheScreenBack) {
  static int next_key;
  static std::uint8_t meters_during;
  host_.Start([] {
    ResetConsole();
    TextAttr = 0x1F;
    GotoXY(30, 12);
    Write("under the box");
    MetersOn = 1;
    ShowErrorMessage({" Could not save <A.QVM>:", " Disk write error."});
    next_key = ReadKey();
  });
  ASSERT_TRUE(host_.WaitForKeyWait());
  EXPECT_EQ(host_.Text(22, 12, 25), "\xB3 Could not save <A.QVM>:");
  EXPECT_EQ(host_.Attr(22, 12), 0x4E);
  {
    pc::MachineLock lock;
    meters_during = MetersOn;
  }
  EXPECT_EQ(meters_during, 0);  // no tick draws over the box
  host_.Press({"F2"});          // an extended key is one key
  EXPECT_EQ(host_.Text(30, 12, 13), "under the box");
  EXPECT_EQ(host_.Attr(30, 12), 0x1F);
  EXPECT_EQ(host_.Attr(22, 11), 0x07);
  host_.Key("x");
  ASSERT_TRUE(host_.WaitForExit());
  EXPECT_EQ(next_key, 'x');
}

}  // namespace
