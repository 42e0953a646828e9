// SPDX-License-Identifier: GPL-2.0-or-later
// The program on the headless host with the real song file commands, in a
// temporary directory that is its start directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/command_line_song.h"
#include "files/song_dialogs.h"
#include "formats/song_image.h"
#include "platform/program.h"
#include "tests/support/shell_fixture.h"

namespace files_test {

class SongFilesTest : public qm_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ScreenEntries screens = qm_test::StandInScreens();
    screens.LoadSongDialog = LoadSongDialog;
    screens.SaveSongDialog = SaveSongDialog;
    screens.ImportMusDialog = ImportMusDialog;
    screens.LoadCommandLineSong = LoadCommandLineSong;
    SetScreenEntries(screens);
    pc::SetCommandLine({});
  }
  void TearDown() override {
    ShellTest::TearDown();
    pc::SetCommandLine({});
  }

  std::unique_ptr<SongImage> Song() {
    return qm_test::Peek([] { return CaptureSongImage(); });
  }
  // F10, the name, Enter.
  void Save(const std::string& name) {
    Press({"F10"});
    host_.Text(name);
    Press({"Enter"});
  }
  // F9, `downs` times Down, Enter.
  void Load(int downs) {
    Press({"F9"});
    for (int i = 0; i < downs; ++i)
      host_.Key("Down");
    Press({"Enter"});
  }
  // The error box's rows from row 12 on (its cells in 4Eh), without the
  // borders and the trailing blanks.
  std::string BoxLine(int row) {
    std::string line;
    for (int x = 1; x <= 80; ++x) {
      if (host_.Attr(x, 11 + row) == 0x4E) line += static_cast<char>(host_.Char(x, 11 + row));
    }
    if (line.size() < 2) return {};
    line = line.substr(1, line.size() - 2);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  bool BoxShown() {
    const std::size_t at = host_.Row(11).find("[Error:]");
    return at != std::string::npos && host_.Attr(static_cast<int>(at) + 1, 11) == 0x4E;
  }
  // The menu waits for a key with the File menu open.
  bool InTheMenu() { return !host_.Finished() && host_.Char(3, 2) == 0xB3 && !BoxShown(); }

  qm_test::ScopedCwd cwd_{dir_.path()};
};

}  // namespace files_test
