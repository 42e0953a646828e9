// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "tests/support/temp_dir.h"

namespace {

using qm_test::ScopedCwd;
using qm_test::TempDir;

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::PowerOn();
    pc::SetIoChecking(false);
  }
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(DosFiles, OpensANameThatDiffersOnlyInCase) {
  dir_.Write("SONG.QVM", "abc");
  pc::DosFile f;
  pc::Assign(f, "song.qvm");
  ASSERT_EQ(pc::Reset(f, 1), 0);
  std::array<char, 3> buf{};
  EXPECT_EQ(pc::BlockRead(f, buf.data(), 3), 0);
  EXPECT_EQ(std::string(buf.data(), 3), "abc");
  EXPECT_EQ(pc::Close(f), 0);
}

TEST_F(DosFiles, CreatingAnExistingNameInOtherCaseReplacesThatFile) {
  dir_.Write("SONG.QVM", "old");
  pc::DosFile f;
  pc::Assign(f, "song.QVM");
  ASSERT_EQ(pc::Rewrite(f, 1), 0);
  ASSERT_EQ(pc::BlockWrite(f, "new!", 4), 0);
  ASSERT_EQ(pc::Close(f), 0);
  EXPECT_EQ(dir_.Read("SONG.QVM"), "new!");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "song.QVM"));
}

TEST_F(DosFiles, CaseIsResolvedInDirectoriesOnTheWay) {
  std::filesystem::create_directory(dir_.path() / "Songs");
  dir_.Write("Songs/Tune.qvm", "x");
  pc::DosFile f;
  pc::Assign(f, "SONGS/TUNE.QVM");
  EXPECT_EQ(pc::Reset(f, 1), 0);
  pc::Close(f);
}

TEST_F(DosFiles, RecordsOfSize1And12) {
  pc::DosFile f;
  pc::Assign(f, "RECS.BIN");
  ASSERT_EQ(pc::Rewrite(f, 12), 0);
  char rec[36];
  for (int i = 0; i < 36; ++i)
    rec[i] = static_cast<char>('A' + i % 26);
  ASSERT_EQ(pc::BlockWrite(f, rec, 3), 0);
  std::uint32_t n = 0;
  ASSERT_EQ(pc::FileSize(f, &n), 0);
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(pc::Seek(f, 1), 0);
  char got[12];
  ASSERT_EQ(pc::BlockRead(f, got, 1), 0);
  EXPECT_EQ(std::memcmp(got, rec + 12, 12), 0);
  ASSERT_EQ(pc::FilePos(f, &n), 0);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(pc::Close(f), 0);

  // The same bytes as 1-byte records; then as 12-byte records with a tail.
  dir_.Write("TAIL.BIN", std::string(30, 'z'));
  pc::Assign(f, "TAIL.BIN");
  ASSERT_EQ(pc::Reset(f, 1), 0);
  ASSERT_EQ(pc::FileSize(f, &n), 0);
  EXPECT_EQ(n, 30u);
  pc::Close(f);
  ASSERT_EQ(pc::Reset(f, 12), 0);
  ASSERT_EQ(pc::FileSize(f, &n), 0);
  EXPECT_EQ(n, 2u);  // a trailing part is not a record
  char three[36];
  std::uint32_t done = 99;
  EXPECT_EQ(pc::BlockRead(f, three, 3, &done), 0);
  EXPECT_EQ(done, 2u);
  ASSERT_EQ(pc::Seek(f, 0), 0);
  EXPECT_EQ(pc::BlockRead(f, three, 3), pc::kIoReadError);  // short, and no count asked
  pc::Close(f);
}

TEST_F(DosFiles, ResultCodesWithCheckingOff) {
  pc::DosFile f;
  pc::Assign(f, "MISSING.QVM");
  EXPECT_EQ(pc::Reset(f, 1), pc::kIoFileNotFound);
  pc::Assign(f, "NODIR/X.QVM");
  EXPECT_EQ(pc::Reset(f, 1), pc::kIoPathNotFound);
  EXPECT_EQ(pc::Rewrite(f, 1), pc::kIoPathNotFound);
  std::filesystem::create_directory(dir_.path() / "ADIR");
  pc::Assign(f, "ADIR");
  EXPECT_EQ(pc::Reset(f, 1), pc::kIoAccessDenied);
  pc::DosFile never_opened;
  pc::Assign(never_opened, "X");
  char b;
  EXPECT_EQ(pc::BlockRead(never_opened, &b, 1), pc::kIoNotOpen);
  EXPECT_EQ(pc::Close(never_opened), pc::kIoNotOpen);
  pc::DosFile unassigned;
  EXPECT_EQ(pc::Reset(unassigned, 1), pc::kIoNotAssigned);
}

TEST_F(DosFiles, WithCheckingOnAFailureIsFatalAndNamesTheFile) {
  pc::SetIoChecking(true);
  const pc::ProgramResult r = pc::RunProgram([] {
    pc::DosFile f;
    pc::Assign(f, "GONE.QVM");
    pc::Reset(f, 1);
    ADD_FAILURE() << "a failed open with checking on must not return";
  });
  EXPECT_EQ(r.exit_code, pc::kIoFileNotFound);
  EXPECT_NE(r.message.find("GONE.QVM"), std::string::npos);
  EXPECT_NE(r.message.find("File not found"), std::string::npos);
}

TEST_F(DosFiles, AReplacingCreateKeepsTheOldFileUntilItIsComplete) {
  dir_.Write("SONG.QVM", "precious");
  pc::DosFile f;
  pc::Assign(f, "song.qvm");
  ASSERT_EQ(pc::RewriteReplacing(f, 1), 0);
  ASSERT_EQ(pc::BlockWrite(f, "half", 4), 0);
  EXPECT_EQ(dir_.Read("SONG.QVM"), "precious");
  pc::Discard(f);
  EXPECT_EQ(dir_.Read("SONG.QVM"), "precious");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);

  ASSERT_EQ(pc::RewriteReplacing(f, 1), 0);
  ASSERT_EQ(pc::BlockWrite(f, "whole song", 10), 0);
  ASSERT_EQ(pc::Close(f), 0);
  EXPECT_EQ(dir_.Read("SONG.QVM"), "whole song");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

// Through a symbolic link: the file it leads to is replaced (its
// temporary beside it), the link stays; so for a link to a link, and for
// one whose file is not there yet. (A hard link is split: the rename puts
// a new file under the one name.)
TEST_F(DosFiles, AReplacingCreateThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  namespace fs = std::filesystem;
  fs::create_directory(dir_.path() / "store");
  dir_.Write("store/real.qvm", "old song");
  fs::create_symlink("store/real.qvm", dir_.path() / "LINK.QVM");
  fs::create_symlink("LINK.QVM", dir_.path() / "again.qvm");
  fs::create_symlink("store/new.qvm", dir_.path() / "ahead.qvm");
  const struct {
    const char* name;
    const char* file;
  } cases[] = {{"link.qvm", "store/real.qvm"},
               {"again.qvm", "store/real.qvm"},
               {"ahead.qvm", "store/new.qvm"}};
  for (const auto& c : cases) {
    pc::DosFile f;
    pc::Assign(f, c.name);
    ASSERT_EQ(pc::RewriteReplacing(f, 1), 0) << c.name;
    EXPECT_EQ(fs::path(f.temp_path).parent_path(), fs::path(f.host_path).parent_path() / "store")
        << "beside the file it replaces";
    ASSERT_EQ(pc::BlockWrite(f, c.name, 9), 0);
    ASSERT_EQ(pc::Close(f), 0) << c.name;
    EXPECT_EQ(dir_.Read(c.file), std::string(c.name, 9)) << c.name;
  }
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "LINK.QVM"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "again.qvm"));
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "ahead.qvm"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "store"), {}), 2) << "no temporary";
}

// Temporaries left by a save that never finished (the process killed
// before its rename): the ones of the names the mask takes, older than the
// age given, go; a save under way (younger), other dot-files and other
// names stay.
TEST_F(DosFiles, StaleTemporariesOfReplacingCreatesAreRemoved) {
  namespace fs = std::filesystem;
  const auto two_minutes_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  const struct {
    const char* name;
    bool stale;  // two minutes old
    bool removed;
  } cases[] = {
      {".SONG.QVM.a1B2c3", true, true},   {".song.qvm.Zz9yX8", true, true},
      {".SONG.QVM.d4E5f6", false, false},  // a save under way
      {".notes.txt.a1B2c3", true, false},  // not a name the mask takes
      {".SONG.QVM.a1B2", true, false},    {".SONG.QVM.a1B2c3d", true, false},
      {".SONG.QVM.a1-2c3", true, false},  {"SONG.QVM.a1B2c3", true, false},
      {".SONG.QVM", true, false},
  };
  for (const auto& c : cases) {
    dir_.Write(c.name, "half a song");
    if (c.stale) fs::last_write_time(dir_.path() / c.name, two_minutes_ago);
  }
  fs::create_directory(dir_.path() / ".DIR.QVM.a1B2c3");
  fs::last_write_time(dir_.path() / ".DIR.QVM.a1B2c3", two_minutes_ago);
  EXPECT_EQ(pc::RemoveStaleReplacements(dir_.str() + "/", "*.QVM", std::chrono::minutes(1)), 2);
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(dir_.path() / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(dir_.path() / ".DIR.QVM.a1B2c3")) << "a directory is not ours";
}

TEST_F(DosFiles, AReadOnlyFileOpensForReading) {
  dir_.Write("RO.QVM", "r");
  ::chmod((dir_.path() / "RO.QVM").c_str(), 0444);
  pc::DosFile f;
  pc::Assign(f, "RO.QVM");
  ASSERT_EQ(pc::Reset(f, 1), 0);
  char c = 0;
  EXPECT_EQ(pc::BlockRead(f, &c, 1), 0);
  EXPECT_EQ(c, 'r');
  pc::Close(f);
}

TEST_F(DosFiles, NamesAreCodePage437InTheProgramAndUtf8OnDisk) {
  pc::DosFile f;
  pc::Assign(f, "M\x81sik.QVM");  // "Müsik" in code page 437
  ASSERT_EQ(pc::Rewrite(f, 1), 0);
  pc::Close(f);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "M\xC3\xBCsik.QVM"));
}

TEST_F(DosFiles, CurrentDirectoryAndChangingIt) {
  std::filesystem::create_directory(dir_.path() / "Sub");
  EXPECT_EQ(pc::ChangeDirectory("SUB"), 0);
  EXPECT_EQ(std::filesystem::current_path().filename(), "Sub");
  EXPECT_EQ(pc::CurrentDirectory(), std::filesystem::current_path().string());
  EXPECT_EQ(pc::ChangeDirectory("NOPE"), pc::kIoPathNotFound);
}

// A directory whose host name code page 437 cannot show ("?" in the
// program's form) is still reached through its host path.
TEST_F(DosFiles, ADirectoryOutsideCodePage437IsReachedByItsHostPath) {
  const std::string odd = "\xE6\x97\xA5 songs";  // a CJK letter, not in code page 437
  std::filesystem::create_directory(dir_.path() / odd);
  ScopedCwd inside(dir_.path() / odd);
  const std::string host = pc::CurrentHostDirectory();
  EXPECT_EQ(host, (dir_.path() / odd).string());
  EXPECT_EQ(pc::CurrentDirectory(), pc::Utf8ToCp437(host));
  EXPECT_NE(pc::CurrentDirectory().find("? songs"), std::string::npos);

  dir_.Write(odd + "/TUNE.QVM", "abc");
  pc::DosFile f;
  pc::AssignIn(f, host + "/", "tune.qvm");  // found whatever its case
  EXPECT_EQ(f.host_path, host + "/TUNE.QVM");
  ASSERT_EQ(pc::Reset(f, 1), 0);
  pc::Close(f);
  pc::AssignIn(f, host + "/", "M\x81sik.QVM");  // a code page 437 name in it, on disk in UTF-8
  EXPECT_EQ(f.host_path, host + "/M\xC3\xBCsik.QVM");
}

TEST_F(DosFiles, KindOfTellsFilesDirectoriesAndTheRestWithoutOpening) {
  dir_.Write("SONG.QVM", "x");
  std::filesystem::create_directory(dir_.path() / "DIR");
  ASSERT_EQ(::mkfifo((dir_.path() / "PIPE").c_str(), 0600), 0);
  const std::pair<const char*, pc::FileKind> cases[] = {
      {"song.qvm", pc::FileKind::kRegular}, {"DIR", pc::FileKind::kDirectory},
      {"PIPE", pc::FileKind::kOther},       {"MISSING", pc::FileKind::kMissing},
      {"NODIR/X", pc::FileKind::kMissing},
  };
  for (const auto& [name, kind] : cases) {
    pc::DosFile f;
    pc::Assign(f, name);
    EXPECT_EQ(pc::KindOf(f), kind) << name;
  }
  pc::DosFile device;
  pc::AssignHostPath(device, "/dev/null");
  EXPECT_EQ(pc::KindOf(device), pc::FileKind::kOther);
}

}  // namespace
