// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up's command-line song: the extension rules, the existence test of a
// name without extension, and trace mode for a song with patterns.
#include "files/command_line_song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/player.h"
#include "formats/qvm_format.h"
#include "formats/qvm_writer.h"
#include "platform/cp437.h"
#include "shell/startup.h"
#include "tests/files/song_files_fixture.h"
#include "tests/formats/qvm_bytes.h"

namespace {

namespace fs = std::filesystem;
using files_test::Bytes;
using qm_test::Peek;
using qm_test::ScreenLog;

// Of the name's last part: a directory on the way is only the way.
TEST(CommandLineRules, TheExtensionIsEverythingFromTheFirstDotOfTheLastPart) {
  const std::pair<const char*, CommandLineRule> cases[] = {
      {"", CommandLineRule::kNothing},
      {"song.qvm", CommandLineRule::kLoad},
      {"SONG.QVM", CommandLineRule::kLoad},
      {"Song.Qvm", CommandLineRule::kNothing},
      {"song.QVm", CommandLineRule::kNothing},
      {"song.mus", CommandLineRule::kImport},
      {"SONG.MUS", CommandLineRule::kImport},
      {"song.Mus", CommandLineRule::kNothing},
      {"song", CommandLineRule::kTryBoth},
      {"dir/song", CommandLineRule::kTryBoth},
      {"song.qvm.bak", CommandLineRule::kNothing},
      {"my.song.qvm", CommandLineRule::kNothing},
      {"dir.d/song.qvm", CommandLineRule::kLoad},
      {"./song.qvm", CommandLineRule::kLoad},
      {"../dir/SONG.MUS", CommandLineRule::kImport},
      {"/abs/path/DEMO.QVM", CommandLineRule::kLoad},
      {"/abs/path/DEMO", CommandLineRule::kTryBoth},
      {"../a.b/c", CommandLineRule::kTryBoth},
      {"dir/Song.Qvm", CommandLineRule::kNothing},
      {"dir/my.song.qvm", CommandLineRule::kNothing},
      {"dir/", CommandLineRule::kNothing},
      {"song.", CommandLineRule::kNothing},
  };
  for (const auto& [arg, rule] : cases)
    EXPECT_EQ(RuleForArgument(arg), rule) << arg;
}

// A song of `patterns` patterns named `name`, as a QVM file's bytes.
Bytes QvmSong(int patterns, const std::string& name) {
  auto song = NewSongImage();
  song->length = static_cast<std::uint8_t>(patterns);
  if (patterns > 0) song->NoteAt(patterns - 1, 0, 1) = 1;
  song->name = name;
  return SerializeSong(*song);
}

// A .MUS file of one pattern (length byte 3: (3 + 1) * 16 rows).
Bytes MusSong() {
  Bytes b(16377, 0);
  b[0] = 1;
  b[16376] = 3;
  return b;
}

class StartUpSong : public files_test::SongFilesTest {
 protected:
  void StartWith(const std::string& arg) {
    pc::SetCommandLine({arg});
    StartProgram();
  }
  std::string Name() {
    return Peek([] { return SongName.str(); });
  }
  void Write(const std::string& name, const Bytes& bytes) {
    qm_test::WriteFile(dir_.path() / name, bytes);
  }
};

TEST_F(StartUpSong, LowerAndUpperCaseExtensionsLoad) {
  Write("song.qvm", QvmSong(0, "Lower"));
  for (const std::string arg : {"song.qvm", "SONG.QVM"}) {
    pc::HeadlessHost host;
    pc::SetCommandLine({arg});
    host.Start(QuavermillMain);
    ASSERT_TRUE(host.WaitForKeyWait());
    EXPECT_EQ(Name(), "Lower") << arg;
    host.Stop();
  }
}

TEST_F(StartUpSong, OtherCaseMixesLoadNothing) {
  Write("song.qvm", QvmSong(2, "Not this"));
  StartWith("Song.Qvm");
  EXPECT_EQ(Name(), "Quavermill");
  EXPECT_TRUE(InTheMenu());
  EXPECT_TRUE(ScreenLog().empty());
}

TEST_F(StartUpSong, ANameWithoutExtensionImportsTheMusFileFirst) {
  Write("song.MUS", MusSong());
  Write("song.QVM", QvmSong(2, "The QVM"));
  StartWith("song");
  EXPECT_EQ(Name(), "Quavermill");  // an import keeps the name
  EXPECT_EQ(Peek([] { return NoteAt(0, 0, 1); }), 25);
}

TEST_F(StartUpSong, ANameWithoutExtensionLoadsTheQvmFileWithoutAMusFile) {
  Write("song.qvm", QvmSong(0, "The QVM"));  // found whatever its case
  StartWith("song");
  EXPECT_EQ(Name(), "The QVM");
}

// A name that names nothing is no success: the box says so, as for a name
// with an extension (the last name tried, NAME.QVM).
TEST_F(StartUpSong, ANameWithoutExtensionAndNoFileShowsTheBox) {
  fs::create_directory(dir_.path() / "song.MUS");  // does not open: not a file
  StartWith("song");
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(BoxLine(1), " Could not load <song.QVM>:");
  EXPECT_EQ(BoxLine(2), " File not found.");
  Press({"x"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(Name(), "Quavermill");
}

TEST_F(StartUpSong, ASongOfLengthZeroIsLoadedButNotPlayed) {
  Write("empty.qvm", QvmSong(0, "Empty"));
  StartWith("empty.qvm");
  EXPECT_EQ(Name(), "Empty");
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_EQ(Peek([] { return Playing; }), 0);
  EXPECT_TRUE(InTheMenu());
}

TEST_F(StartUpSong, ASongWithPatternsPlaysInTraceMode) {
  Write("tune.qvm", QvmSong(3, "Tune"));
  StartWith("tune.qvm");
  EXPECT_EQ(ScreenLog(), std::vector<int>{7});
  EXPECT_EQ(Peek([] { return std::tuple(Playing, LoopPattern, PlayPattern, SongLength); }),
            std::tuple(1, 0, 0, 3));
  Press({"Esc"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(Peek([] { return Playing; }), 1);
}

TEST_F(StartUpSong, AnImportedSongWithPatternsPlaysInTraceMode) {
  Write("tune.mus", MusSong());
  StartWith("tune.mus");
  EXPECT_EQ(ScreenLog(), std::vector<int>{7});
  EXPECT_EQ(Peek([] { return SongLength; }), 1);
}

TEST_F(StartUpSong, AMissingFileShowsTheBoxThenTheMenu) {
  StartWith("gone.qvm");
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(BoxLine(1), " Could not load <gone.qvm>:");
  EXPECT_EQ(BoxLine(2), " File not found.");
  Press({"x"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_TRUE(ScreenLog().empty());
  EXPECT_EQ(Peek([] { return SongLength; }), 0);
}

TEST_F(StartUpSong, ADirectoryIsNoSongFile) {
  fs::create_directory(dir_.path() / "dir.qvm");
  StartWith("dir.qvm");
  EXPECT_EQ(BoxLine(2), " It is a directory.");
  Press({"x"});
  EXPECT_TRUE(InTheMenu());
}

TEST_F(StartUpSong, AFifoIsNoSongFile) {
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe.mus").c_str(), 0600), 0);
  StartWith("pipe.mus");
  EXPECT_EQ(BoxLine(1), " Could not import <pipe.mus>:");
  EXPECT_EQ(BoxLine(2), " It is not a regular file.");
  Press({"x"});
}

// The bound is the render's too: 1 MiB, far above the largest song the
// writer makes (about 112 KB). Bytes after a song's last stream are no
// part of it.
struct SizeCase {
  std::uintmax_t size;
  std::string reason;  // the box's second line; empty: the song loads
};

class StartUpSongSize : public StartUpSong, public testing::WithParamInterface<SizeCase> {};

TEST_P(StartUpSongSize, AFileLargerThanAnySongCanBeIsNotRead) {
  Write("huge.qvm", QvmSong(1, "Huge"));
  fs::resize_file(dir_.path() / "huge.qvm", GetParam().size);
  StartWith("huge.qvm");
  if (GetParam().reason.empty()) {
    EXPECT_EQ(Name(), "Huge");
    return;
  }
  EXPECT_EQ(BoxLine(2).rfind(GetParam().reason, 0), 0u) << BoxLine(2);
  Press({"x"});
  EXPECT_EQ(Name(), "Quavermill");
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpSongSize,
    testing::Values(SizeCase{qvm::kMaxFileBytes, ""},
                    SizeCase{qvm::kMaxFileBytes + 1,
                             " It is larger than any song file can be (1048577 bytes; at most"},
                    SizeCase{2u << 20,
                             " It is larger than any song file can be (2097152 bytes; at most"}),
    [](const testing::TestParamInfo<SizeCase>& c) { return std::to_string(c.param.size); });

// Song names as a Linux user types them: absolute, "./", "../dir/", with or
// without the extension, directories found whatever their case, as file
// names are. The file loads, and the song directory becomes its directory
// as the file selector would set it (absolute, no "." or "..", a "/" at the
// end). A name that names nothing shows the box with the name as typed.
struct PathCase {
  std::string name;
  std::string start;      // the start directory, under the test's own
  std::string arg;        // "@" stands for the test's directory, absolute
  std::string loaded;     // the song's name then; empty: the box
  std::string directory;  // SongDirectoryHost then, under the test's directory
  std::string box_name = {}, reason = {};
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class StartUpPath : public StartUpSong, public testing::WithParamInterface<PathCase> {};

TEST_P(StartUpPath, LoadsTheFileThePathNames) {
  const PathCase& c = GetParam();
  for (const char* d : {"songs", "songs/old", "work", "work/deep"})
    fs::create_directory(dir_.path() / d);
  Write("songs/DEMO.QVM", QvmSong(0, "Demo"));
  Write("songs/old/tune.mus", MusSong());
  Write("work/here.qvm", QvmSong(0, "Here"));
  const std::string root = dir_.str();
  std::string arg = c.arg;
  if (const std::size_t at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, root);
  const qm_test::ScopedCwd start(dir_.path() / c.start);
  StartWith(arg);
  if (c.loaded.empty()) {
    ASSERT_TRUE(BoxShown());
    std::string shown = c.box_name.empty() ? arg : c.box_name;
    if (const std::size_t at = shown.find('@'); at != std::string::npos) shown.replace(at, 1, root);
    EXPECT_EQ(BoxLine(1), " Could not load <" + shown + ">:");
    EXPECT_EQ(BoxLine(2), c.reason);
    Press({"x"});
  } else {
    EXPECT_EQ(Name(), c.loaded);
  }
  EXPECT_EQ(Peek([] { return SongDirectoryHost; }), root + "/" + c.directory);
  EXPECT_EQ(Peek([] { return SongDirectory; }), pc::Utf8ToCp437(root + "/" + c.directory));
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartUpPath,
    testing::Values(
        PathCase{"Absolute", "work", "@/songs/DEMO.QVM", "Demo", "songs/"},
        PathCase{"AbsoluteWithoutExtension", "work", "@/songs/DEMO", "Demo", "songs/"},
        PathCase{"DotSlash", "songs", "./DEMO.QVM", "Demo", "songs/"},
        PathCase{"DotDotDir", "work", "../songs/DEMO.QVM", "Demo", "songs/"},
        PathCase{"DotDotDirWithoutExtension", "work/deep", "../../songs/DEMO", "Demo", "songs/"},
        PathCase{"DirectoriesInAnyCase", "work", "../SONGS/demo.qvm", "Demo", "songs/"},
        PathCase{"AnImportByPath", "work", "../songs/old/tune.mus", "Quavermill", "songs/old/"},
        PathCase{"DotsOnTheWay", "work", "./../work/./here.qvm", "Here", "work/"},
        PathCase{"AMissingFile", "work", "../songs/gone.qvm", "", "work/", "", " File not found."},
        PathCase{"AMissingDirectory", "work", "../nowhere/DEMO.QVM", "", "work/", "",
                 " Path not found."},
        PathCase{"AMissingNameWithoutExtension", "work", "../songs/gone", "", "work/",
                 "../songs/gone.QVM", " File not found."}),
    [](const testing::TestParamInfo<PathCase>& c) { return c.param.name; });

// The directory is the one the system opened the file in: past a symbolic
// link, ".." is the parent of where the link leads.
TEST_F(StartUpSong, TheSongDirectoryIsWhereTheFileWasFound) {
  qm_test::TempDir elsewhere;
  fs::create_directory(elsewhere.path() / "deep");
  qm_test::WriteFile(elsewhere.path() / "far.qvm", QvmSong(0, "Far"));
  fs::create_directory_symlink(elsewhere.path() / "deep", dir_.path() / "link");
  StartWith("link/../far.qvm");
  EXPECT_EQ(Name(), "Far");
  EXPECT_EQ(Peek([] { return SongDirectoryHost; }), fs::canonical(elsewhere.path()).string() + "/");
}

TEST_F(StartUpSong, AStartDirectoryOutsideCodePage437) {
  const fs::path odd = dir_.path() / "\xE6\x97\xA5";
  fs::create_directory(odd);
  qm_test::WriteFile(odd / "here.qvm", QvmSong(0, "Here"));
  const qm_test::ScopedCwd inside(odd);
  StartWith("here.qvm");
  EXPECT_EQ(Name(), "Here");
  EXPECT_EQ(Peek([] { return SongDirectory; }), pc::Utf8ToCp437(odd.string()) + "/");
  EXPECT_EQ(Peek([] { return SongDirectoryHost; }), odd.string() + "/");
}

}  // namespace
