// Start-up's command-line song: the extension rules, the existence test of a
// name without extension, and trace mode for a song with patterns.
#include "files/command_line_song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/player.h"
#include "formats/qvm_reader.h"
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

TEST(CommandLineRules, TheExtensionIsEverythingFromTheFirstDot) {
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
      {"dir.d/song.qvm", CommandLineRule::kNothing},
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

TEST_F(StartUpSong, ANameWithoutExtensionAndNoFileLoadsNothingAndSaysNothing) {
  fs::create_directory(dir_.path() / "song.MUS");  // does not open: not a file
  StartWith("song");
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
    testing::Values(SizeCase{kMaxSongFileBytes, ""},
                    SizeCase{kMaxSongFileBytes + 1,
                             " It is larger than any song file can be (1048577 bytes; at most"},
                    SizeCase{2u << 20,
                             " It is larger than any song file can be (2097152 bytes; at most"}),
    [](const testing::TestParamInfo<SizeCase>& c) { return std::to_string(c.param.size); });

TEST_F(StartUpSong, TheArgumentIsPassedOnAsTyped) {
  fs::create_directory(dir_.path() / "sub");
  Write("sub/inner.qvm", QvmSong(0, "Inner"));
  StartWith("sub/inner.qvm");
  EXPECT_EQ(Name(), "Inner");
}

TEST_F(StartUpSong, AnAbsolutePathIsPutAfterTheStartDirectory) {
  qm_test::TempDir elsewhere;
  qm_test::WriteFile(elsewhere.path() / "far.qvm", QvmSong(0, "Far"));
  StartWith((elsewhere.path() / "far.qvm").string());
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(BoxLine(2), " Path not found.");  // no such directory under the start directory
  Press({"x"});
  EXPECT_EQ(Name(), "Quavermill");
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
