// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_selector.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "platform/headless_host.h"
#include "platform/machine_lock.h"
#include "shell/startup.h"
#include "tests/support/file_faults.h"
#include "tests/support/temp_dir.h"
#include "tui/console.h"

namespace {

namespace fs = std::filesystem;

// The frame's window starts at column 19, row 3.
constexpr int kX = 18, kY = 2;

void SetTime(const fs::path& path, int year, int month, int day, int hour, int min, int sec) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

class FileSelector : public ::testing::Test {
 protected:
  // Runs SelectFile(mask) with SongDirectory at dir, until its first key read.
  void Open(const fs::path& dir, const std::string& mask) {
    host_.Start([this, dir, mask] {
      ResetConsole();
      SetSongDirectory(dir.string());
      picked_ = SelectFile(mask);
      directory_after_ = SongDirectoryHost;
      window_after_ = CurrentWindow();
    });
    ASSERT_TRUE(host_.WaitForKeyWait());
  }
  // The picked file once SelectFile has returned.
  PickedFile Picked() {
    EXPECT_TRUE(host_.WaitForExit());
    return picked_;
  }
  std::string ListRow(int r) { return host_.Text(kX + 2, kY + r + 2, 40); }
  std::string Directory() {
    pc::MachineLock lock;
    return SongDirectoryHost;
  }

  qm_test::TempDir dir_;
  pc::HeadlessHost host_;
  PickedFile picked_;
  std::string directory_after_;
  WindowCorners window_after_;
};

TEST_F(FileSelector, DrawsTheFrameDirectoriesFirstThenTheMatchingFiles) {
  fs::create_directory(dir_.path() / "Sub");
  dir_.Write("b.qvm", std::string(1234, 'x'));
  SetTime(dir_.path() / "b.qvm", 1993, 3, 5, 9, 5, 30);
  dir_.Write("A.QVM", "");
  dir_.Write("tune.mus", "");
  dir_.Write(".hidden.qvm", "");
  fs::create_directory(dir_.path() / ".hiddendir");
  Open(dir_.path(), "*.QVM");

  // The top border under the title is checked with the title below.
  EXPECT_EQ(host_.Char(19, 3), 0xC9);
  EXPECT_EQ(host_.Char(60, 3), 0xBB);
  EXPECT_EQ(host_.Text(19, 19, 42), "\xC7" + std::string(12, '\xC4') + "\xC1" +
                                        std::string(9, '\xC4') + "\xC1" + std::string(8, '\xC4') +
                                        "\xC1" + std::string(8, '\xC4') + "\xB6");
  EXPECT_EQ(host_.Text(19, 21, 42), "\xC8" + std::string(40, '\xCD') + "\xBC");
  EXPECT_EQ(host_.Text(19, 18, 42), "\xBA" + std::string(12, ' ') + "\xB3" + std::string(9, ' ') +
                                        "\xB3" + std::string(8, ' ') + "\xB3" +
                                        std::string(8, ' ') + "\xBA");
  // Headings in 30, the frame in 27.
  EXPECT_EQ(host_.Text(kX + 6, kY + 2, 4), "Name");
  EXPECT_EQ(host_.Text(kX + 18, kY + 2, 4), "Size");
  EXPECT_EQ(host_.Text(kX + 27, kY + 2, 4), "Date");
  EXPECT_EQ(host_.Text(kX + 36, kY + 2, 4), "Time");
  EXPECT_EQ(host_.Attr(kX + 6, kY + 2), 30);
  EXPECT_EQ(host_.Attr(kX + 1, kY + 2), 27);
  EXPECT_EQ(host_.Attr(19, 21), 27);

  // The title: SongDirectory and the mask in 48, centred on column 21.
  const std::string title = pc::Utf8ToCp437(dir_.str()) + "/*.QVM";
  if (title.size() <= 39) {
    const int column = 21 - static_cast<int>(title.size()) / 2;
    EXPECT_EQ(host_.Text(kX + column, kY + 1, static_cast<int>(title.size())), title);
    EXPECT_EQ(host_.Attr(kX + column, kY + 1), 48);
  }

  EXPECT_EQ(ListRow(1).substr(0, 22), "..          \xB3\x10SUB-DIR\x11");
  EXPECT_EQ(ListRow(2).substr(0, 22), "Sub         \xB3\x10SUB-DIR\x11");
  EXPECT_EQ(ListRow(3).substr(0, 22), "a        qvm\xB3        0");
  EXPECT_EQ(ListRow(4), "b        qvm\xB3     1234\xB3 5/03/93\xB3 9:05:30");
  EXPECT_EQ(ListRow(5), std::string(12, ' ') + "\xB3" + std::string(9, ' ') + "\xB3" +
                            std::string(8, ' ') + "\xB3" + std::string(8, ' '));
  // The first entry's name is highlighted; the others and the details not.
  EXPECT_EQ(host_.Attr(kX + 2, kY + 3), 48);
  EXPECT_EQ(host_.Attr(kX + 13, kY + 3), 48);
  EXPECT_EQ(host_.Attr(kX + 15, kY + 3), 27);
  EXPECT_EQ(host_.Attr(kX + 2, kY + 4), 27);
  EXPECT_EQ(host_.Text(kX + 2, kY + 18, 23), "..           \x10SUB-DIR\x11 ");

  host_.Press({"Down", "Down", "Down"});
  EXPECT_EQ(host_.Attr(kX + 2, kY + 6), 48);
  EXPECT_EQ(host_.Attr(kX + 2, kY + 3), 27);
  EXPECT_EQ(host_.Text(kX + 2, kY + 18, 40), "b        qvm      1234  5/03/93  9:05:30");
  host_.Key("Enter");
  const PickedFile picked = Picked();
  EXPECT_EQ(picked.name, "B.QVM");
  EXPECT_EQ(picked.file.host_path, (dir_.path() / "b.qvm").string());
  EXPECT_EQ(window_after_, (WindowCorners{0, 0, 79, 24}));
}

TEST_F(FileSelector, EscReturnsNothing) {
  dir_.Write("a.qvm", "");
  Open(dir_.path(), "*.QVM");
  host_.Key("Esc");
  EXPECT_TRUE(Picked().name.empty());
}

TEST_F(FileSelector, AMaskOfTwoPartsListsTheFilesOfEitherInOneNameOrder) {
  for (const char* name : {"b.ibk", "A.SBI", "c.sbi", "d.qvm", "e.sbi.bak", "a.ibk"})
    dir_.Write(name, "");
  Open(dir_.path(), "*.SBI;*.IBK");
  EXPECT_EQ(ListRow(1).substr(0, 12), "..          ");
  EXPECT_EQ(ListRow(2).substr(0, 12), "a        sbi") << "A.SBI sorts before a.ibk";
  EXPECT_EQ(ListRow(3).substr(0, 12), "a        ibk");
  EXPECT_EQ(ListRow(4).substr(0, 12), "b        ibk");
  EXPECT_EQ(ListRow(5).substr(0, 12), "c        sbi");
  EXPECT_EQ(ListRow(6).substr(0, 12), std::string(12, ' '));
  host_.Press({"Down", "Down"});
  host_.Key("Enter");
  EXPECT_EQ(Picked().name, "A.IBK");
}

TEST_F(FileSelector, AFileWithoutExtensionIsReturnedWithADot) {
  dir_.Write("README", "");
  Open(dir_.path(), "*.*");
  host_.Press({"Down"});  // past ".."
  host_.Key("Enter");
  EXPECT_EQ(Picked().name, "README.");
}

TEST_F(FileSelector, EntersDirectoriesAndGoesBackUp) {
  fs::create_directory(dir_.path() / "OLD.SNG");
  dir_.Write("OLD.SNG/inner.qvm", "");
  Open(dir_.path(), "*.QVM");
  EXPECT_EQ(ListRow(2).substr(0, 12), "OLD      SNG");
  host_.Press({"Down", "Enter"});
  EXPECT_EQ(Directory(), dir_.str() + "/OLD.SNG/");
  EXPECT_EQ(ListRow(1).substr(0, 12), "..          ");
  EXPECT_EQ(ListRow(2).substr(0, 12), "inner    qvm");
  EXPECT_EQ(host_.Attr(kX + 2, kY + 3), 48);  // the first entry highlighted again
  host_.Press({"Enter"});                     // ".."
  EXPECT_EQ(Directory(), dir_.str() + "/");
  host_.Press({"Down", "Enter"});
  host_.Key("Esc");  // the move stays after Esc
  EXPECT_TRUE(Picked().name.empty());
  EXPECT_EQ(directory_after_, dir_.str() + "/OLD.SNG/");
}

TEST_F(FileSelector, AnEmptyListWaitsForEsc) {
  Open(dir_.path() / "nowhere", "*.QVM");
  for (int r = 1; r <= 14; ++r)
    EXPECT_EQ(ListRow(r).substr(0, 12), std::string(12, ' ')) << r;
  EXPECT_EQ(host_.Text(kX + 2, kY + 18, 40), std::string(40, ' '));
  host_.Press({"Down", "Enter", "F2", "x"});
  EXPECT_FALSE(host_.Finished());
  host_.Key("Esc");
  EXPECT_TRUE(Picked().name.empty());
}

// Entered, a directory that cannot be read keeps a way back.
TEST_F(FileSelector, AnUnreadableDirectoryOffersOnlyTheWayBack) {
  const qm_test::PermissionsApply as_a_user;
  fs::create_directory(dir_.path() / "locked");
  dir_.Write("locked/inside.qvm", "");
  fs::permissions(dir_.path() / "locked", fs::perms::none);
  Open(dir_.path(), "*.QVM");
  host_.Press({"Down", "Enter"});
  EXPECT_EQ(Directory(), dir_.str() + "/locked/");
  EXPECT_EQ(ListRow(1).substr(0, 12), "..          ");
  EXPECT_EQ(ListRow(2).substr(0, 12), std::string(12, ' '));
  host_.Press({"Enter"});
  EXPECT_EQ(Directory(), dir_.str() + "/");
  host_.Key("Esc");
  Picked();
}

TEST_F(FileSelector, TheRootHasNoParentEntryAndATitleFromColumn18) {
  Open("/", "*.QVM");
  EXPECT_EQ(host_.Text(kX + 18, kY + 1, 6), "/*.QVM");
  for (int r = 1; r <= 14; ++r)
    EXPECT_NE(ListRow(r).substr(0, 2), "..") << r;
  host_.Key("Esc");
  Picked();
}

TEST_F(FileSelector, ADeepDirectoryKeepsTheEndOfItsTitle) {
  fs::path deep = dir_.path();
  for (int i = 0; i < 6; ++i)
    deep /= "level" + std::to_string(i);
  fs::create_directories(deep);
  Open(deep, "*.MUS");
  const std::string title = host_.Text(kX + 2, kY + 1, 39);
  EXPECT_EQ(title.substr(0, 3), "...");
  EXPECT_EQ(title.substr(39 - 19), "level4/level5/*.MUS");
  EXPECT_EQ(host_.Char(kX + 1, kY + 1), 0xC9);  // the corners stay
  EXPECT_EQ(host_.Char(kX + 42, kY + 1), 0xBB);
  host_.Key("Esc");
  Picked();
}

TEST_F(FileSelector, ALongNameIsShownCutAndPickedWhole) {
  dir_.Write("A Very Long Song Name.qvm", "x");
  Open(dir_.path(), "*.QVM");
  EXPECT_EQ(ListRow(2).substr(0, 12), "a very loqvm");
  host_.Press({"Down"});
  host_.Key("Enter");
  const PickedFile picked = Picked();
  EXPECT_EQ(picked.name, "A VERY L.QVM");
  EXPECT_EQ(picked.file.host_path, (dir_.path() / "A Very Long Song Name.qvm").string());
  EXPECT_EQ(picked.file.shown, "A Very Long Song Name.qvm");
}

TEST_F(FileSelector, ADirectoryOutsideCodePage437IsEnteredAndListed) {
  const std::string odd = "\xE6\x97\xA5";
  fs::create_directory(dir_.path() / odd);
  dir_.Write(odd + "/t.qvm", "x");
  Open(dir_.path(), "*.QVM");
  EXPECT_EQ(ListRow(2).substr(0, 12), "?           ");
  host_.Press({"Down", "Enter"});
  EXPECT_EQ(Directory(), dir_.str() + "/" + odd + "/");
  EXPECT_EQ(ListRow(2).substr(0, 12), "t        qvm");
  host_.Press({"Down"});
  host_.Key("Enter");
  EXPECT_EQ(Picked().file.host_path, dir_.str() + "/" + odd + "/t.qvm");
}

TEST_F(FileSelector, AtMost255EntriesDirectoriesFirst) {
  for (int i = 0; i < 250; ++i)
    fs::create_directory(dir_.path() / ("d" + std::to_string(1000 + i)));
  for (int i = 0; i < 10; ++i)
    dir_.Write("f" + std::to_string(i) + ".qvm", "");
  Open(dir_.path(), "*.QVM");
  host_.Press({"End"});
  // "..", 250 directories, then the first four files.
  EXPECT_EQ(ListRow(14).substr(0, 12), "f3       qvm");
  EXPECT_EQ(ListRow(10).substr(0, 12), "d1249       ");
  host_.Key("Esc");
  Picked();
}

TEST_F(FileSelector, TheListScrollsUnderTheHighlight) {
  for (int i = 0; i < 19; ++i)
    dir_.Write("s" + std::to_string(10 + i) + ".qvm", "");
  Open(dir_.path(), "*.QVM");
  for (int i = 0; i < 14; ++i)
    host_.Key("Down");
  host_.Press({});
  // Entry 1 is "..": one scroll shows entries 2..15.
  EXPECT_EQ(ListRow(1).substr(0, 12), "s10      qvm");
  EXPECT_EQ(ListRow(14).substr(0, 12), "s23      qvm");
  EXPECT_EQ(host_.Attr(kX + 2, kY + 16), 48);
  host_.Key("Esc");
  Picked();
}

}  // namespace
