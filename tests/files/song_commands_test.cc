// SPDX-License-Identifier: GPL-2.0-or-later
// Saving, loading and importing through the program's own screens, on real
// files: what works, and every way it can fail without costing the song.
#include "files/song_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/player.h"
#include "formats/qvm_writer.h"
#include "shell/start_values.h"
#include "shell/startup.h"
#include "tests/files/song_files_fixture.h"
#include "tests/formats/qvm_bytes.h"
#include "tests/support/busy_song.h"
#include "tests/support/file_faults.h"

namespace {

namespace fs = std::filesystem;
using files_test::AsSaved;
using files_test::Bytes;
using qm_test::Peek;

struct PlayerPosition {
  std::uint8_t playing, loop, pattern, line;
  friend bool operator==(const PlayerPosition&, const PlayerPosition&) = default;
};

PlayerPosition Position() {
  return Peek([] { return PlayerPosition{Playing, LoopPattern, PlayPattern, PlayLine}; });
}

class SongFiles : public files_test::SongFilesTest {
 protected:
  // A song of four busy patterns with texts and voices to keep.
  void MakeSong() {
    Peek([] {
      qm_test::FillBusySong(4, 3);
      SongName = "Busy song  ";
      SongComposer = "Tester";
      SongVoices[20] = files_test::NamedVoice("Kept voice", 7);
      return 0;
    });
  }
  // Plays the song and lets it run a few lines.
  void PlayALittle() {
    Press({"F5"});
    host_.RunTicks(10);
    ASSERT_EQ(Position().playing, 1);
    ASSERT_GT(Position().line, 0);
  }
  void WriteSong(const std::string& name, const Bytes& bytes) {
    qm_test::WriteFile(dir_.path() / name, bytes);
  }
};

TEST_F(SongFiles, SaveWithF10AndLoadWithF9GiveTheSameSong) {
  StartProgram();
  MakeSong();
  const auto before = Song();
  Save("busy");
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(qm_test::ReadFile(dir_.path() / "busy.QVM"), SerializeSong(*before));
  Peek([] {
    NewSong();
    return 0;
  });
  Load(1);  // past ".."
  EXPECT_TRUE(InTheMenu());
  EXPECT_TRUE(*Song() == *AsSaved(*before));
  EXPECT_EQ(Song()->name, "Busy song");
  EXPECT_EQ(Song()->voices[20], files_test::NamedVoice("Kept voice", 7));
  EXPECT_EQ(Song()->length, 4);
}

TEST_F(SongFiles, SavedNamesAreTakenAsTyped) {
  StartProgram();
  const std::pair<const char*, const char*> cases[] = {
      {"song", "song.QVM"}, {"song.txt", "song.txt"}, {"a.b", "a.b"}, {"Mixed", "Mixed.QVM"}};
  for (const auto& [typed, file] : cases) {
    Save(typed);
    EXPECT_TRUE(fs::exists(dir_.path() / file)) << typed;
  }
}

TEST_F(SongFiles, SavingOverAFileReplacesItAndKeepsNoTemporary) {
  StartProgram();
  WriteSong("SONG.QVM", Bytes(500, 'x'));
  Save("song.qvm");  // the same file, whatever the case
  EXPECT_EQ(qm_test::ReadFile(dir_.path() / "SONG.QVM"), SerializeSong(*NewSongImage()));
  EXPECT_FALSE(fs::exists(dir_.path() / "song.qvm"));
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_.path()))
    files += e.path().filename().string()[0] == '.' ? 100 : 1;
  EXPECT_EQ(files, 2);  // ST.BNK and the song
}

// F10 over a symbolic link writes the song into the file the link leads
// to, which is replaced whole (its temporary beside it); the link stays.
TEST_F(SongFiles, SavingOverASymbolicLinkSavesThroughIt) {
  fs::create_directory(dir_.path() / "kept");
  WriteSong("kept/real.qvm", Bytes(500, 'x'));
  fs::create_symlink("kept/real.qvm", dir_.path() / "tune.qvm");
  StartProgram();
  MakeSong();
  const auto song = Song();
  Save("tune");
  EXPECT_TRUE(InTheMenu());
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "tune.qvm"));
  EXPECT_EQ(qm_test::ReadFile(dir_.path() / "kept" / "real.qvm"), SerializeSong(*song));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "kept"), {}), 1) << "no temporary";
}

// What a save killed before its rename left (a hidden temporary) goes when
// a save or the selector next touches the directory, once it is a minute
// old; a younger one may be another save under way.
TEST_F(SongFiles, SavesAndTheSelectorRemoveTemporariesThatSavesLeftBehind) {
  fs::create_directory(dir_.path() / "sub");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* name : {".tune.QVM.a1b2C3", "sub/.other.qvm.Zz0Zz0", ".young.QVM.q1w2e3"}) {
    WriteSong(name, Bytes(100, 'h'));
    if (std::string_view(name).find("young") == std::string_view::npos)
      fs::last_write_time(dir_.path() / name, old);
  }
  WriteSong(".notes.txt.a1b2C3", Bytes(3, 'n'));
  fs::last_write_time(dir_.path() / ".notes.txt.a1b2C3", old);
  StartProgram();
  Save("tune");
  EXPECT_FALSE(fs::exists(dir_.path() / ".tune.QVM.a1b2C3"));
  EXPECT_TRUE(fs::exists(dir_.path() / ".young.QVM.q1w2e3"));
  EXPECT_TRUE(fs::exists(dir_.path() / ".notes.txt.a1b2C3")) << "not a song's";
  EXPECT_TRUE(fs::exists(dir_.path() / "sub" / ".other.qvm.Zz0Zz0")) << "not touched yet";
  Press({"F9", "Down", "Enter"});  // into sub/, listed after ".."
  EXPECT_FALSE(fs::exists(dir_.path() / "sub" / ".other.qvm.Zz0Zz0"));
  Press({"Esc"});
}

TEST_F(SongFiles, TheSaveBoxWritesNothingOnEscOrAnEmptyName) {
  StartProgram();
  Press({"F10"});
  EXPECT_EQ(host_.Text(32, 11, 17), "[Save .QVM file:]");
  EXPECT_EQ(host_.Text(22, 12, 16), "Enter file name:");
  EXPECT_EQ(host_.Attr(39, 12), 48);
  host_.Text("abc");
  Press({"Up", "Down"});  // the dialog stays
  EXPECT_EQ(host_.Text(39, 12, 3), "abc");
  Press({"Esc"});
  EXPECT_TRUE(InTheMenu());
  Press({"F10", "Enter"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), 1);  // ST.BNK
}

// A save that fails says why and keeps the song and the earlier file.
class SaveFailures : public SongFiles {
 protected:
  void ExpectFailedSave(const std::string& typed, const std::string& shown, const char* reason,
                        const fs::path& earlier) {
    const std::vector<std::uint8_t> old_file = qm_test::ReadFile(earlier);
    const auto before = Song();
    Save(typed);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxLine(1), " Could not save <" + shown + ">:");
    EXPECT_EQ(BoxLine(2), std::string(" ") + reason);
    EXPECT_EQ(BoxLine(4), " Press any key to continue...");
    Press({"x"});
    EXPECT_TRUE(InTheMenu());
    EXPECT_TRUE(*Song() == *before);
    EXPECT_EQ(qm_test::ReadFile(earlier), old_file);
  }
};

TEST_F(SaveFailures, ReadOnlyDirectory) {
  const qm_test::PermissionsApply as_a_user;
  const fs::path ro = dir_.path() / "ro";
  fs::create_directory(ro);
  qm_test::WriteFile(ro / "song.QVM", Bytes(40, 'e'));
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  StartProgram();
  MakeSong();
  Peek([&] {
    SetSongDirectory(ro.string());
    return 0;
  });
  ExpectFailedSave("song", "song.QVM", "File access denied.", ro / "song.QVM");
}

TEST_F(SaveFailures, MissingDirectory) {
  WriteSong("x.QVM", Bytes(40, 'e'));
  StartProgram();
  MakeSong();
  ExpectFailedSave("nodir/x", "nodir/x.QVM", "Path not found.", dir_.path() / "x.QVM");
  EXPECT_FALSE(fs::exists(dir_.path() / "nodir"));
}

TEST_F(SaveFailures, FullDisk) {
  const fs::path full = dir_.path() / "full";
  const qm_test::FullDisk disk(full, {{"song.QVM", "an earlier song"}});
  StartProgram();
  MakeSong();
  Peek([&] {
    SetSongDirectory(full.string());
    return 0;
  });
  ExpectFailedSave("song", "song.QVM", "Disk write error.", full / "song.QVM");
  for (const auto& e : fs::directory_iterator(full))  // no temporary left
    EXPECT_TRUE(e.path().filename() == "song.QVM" || e.path().filename() == ".fill") << e.path();
}

// A load that fails says why and keeps the song, and a playing song plays on.
struct DamagedFile {
  const char* name;
  Bytes bytes;
  const char* reason;  // the start of the reason's line
};

Bytes Truncated(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

std::vector<DamagedFile> DamagedFiles() {
  auto busy = NewSongImage();
  busy->length = 2;
  busy->NoteAt(1, 5, 3) = 40;
  const Bytes good = SerializeSong(*busy);
  Bytes v10 = files_test::Qvm10(2, [](int, int, int) { return std::uint8_t{1}; });
  Bytes v10_long = v10;
  v10_long[87] = 65;
  Bytes past;
  for (int p = 0; p < 64; ++p)
    past.insert(past.end(), {0x80, 0xBF});
  past.insert(past.end(), {0x81, 0xFE});
  files_test::Qvm11 runs_past;
  runs_past.channel_mask = files_test::Channels({1});
  runs_past.streams = {past};
  return {
      {"truncated.qvm", Truncated(good, good.size() - 3), " truncated: channel 3 stream"},
      {"noend.qvm", Truncated(good, good.size() - 1), " truncated: channel 3 stream"},
      {"noname.qvm", Bytes{'Q', 'V', 'M', '1', '.', '1', 'a', 'b', 'c'}, " truncated: song name"},
      {"short10.qvm", Truncated(v10, 1000), " truncated: notes"},
      {"long10.qvm", v10_long, " damaged: song length 65"},
      {"past.qvm", runs_past.Build(), " damaged: channel 1 stream runs past pattern 63"},
      {"tiny.qvm", Bytes{'Q', 'V'}, " truncated: magic"},
  };
}

class DamagedLoads : public SongFiles, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedLoads, LeaveTheSongAndThePlayerAsTheyWere) {
  WriteSong(GetParam().name, GetParam().bytes);
  StartProgram();
  MakeSong();
  PlayALittle();
  const auto before = Song();
  const PlayerPosition playing = Position();
  const std::vector<StateEntry> rows = ProgramState();
  const StateSnapshot state = Peek([&] { return TakeSnapshot(rows); });
  Load(1);
  ASSERT_TRUE(BoxShown());
  EXPECT_EQ(BoxLine(1), std::string(" Could not load <") + GetParam().name + ">:");
  EXPECT_EQ(BoxLine(2).rfind(GetParam().reason, 0), 0u) << BoxLine(2);
  Press({"Enter"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_TRUE(*Song() == *before);
  EXPECT_EQ(Position(), playing);
  // Nor anything else of the program's state.
  EXPECT_EQ(Peek([&] { return DifferingRows(rows, state, TakeSnapshot(rows)); }),
            std::vector<std::string_view>{});
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLoads, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& test_info) {
                           std::string n = test_info.param.name;
                           return n.substr(0, n.find('.'));
                         });

TEST_F(SongFiles, AnUnreadableFileIsReported) {
  const qm_test::PermissionsApply as_a_user;
  WriteSong("locked.qvm", SerializeSong(*NewSongImage()));
  fs::permissions(dir_.path() / "locked.qvm", fs::perms::none);
  StartProgram();
  const auto before = Song();
  Load(1);
  EXPECT_EQ(BoxLine(2), " File access denied.");
  Press({"x"});
  EXPECT_TRUE(*Song() == *before);
}

TEST_F(SongFiles, AFileGoneSinceTheListingIsReported) {
  WriteSong("gone.qvm", SerializeSong(*NewSongImage()));
  StartProgram();
  Press({"F9", "Down"});
  fs::remove(dir_.path() / "gone.qvm");
  Press({"Enter"});
  EXPECT_EQ(BoxLine(1), " Could not load <gone.qvm>:");
  EXPECT_EQ(BoxLine(2), " File not found.");
  Press({"x"});
  EXPECT_TRUE(InTheMenu());
}

// A file of six bytes or more with another magic changes nothing but a
// playing song's restart, as any load; and the box says so (a load that
// did nothing is no success).
TEST_F(SongFiles, AnUnknownMagicChangesNothingButRestartsAPlayingSongAndSaysSo) {
  StartProgram();
  MakeSong();
  for (const Bytes& bytes :
       {Bytes{'Q', 'V', 'M', '9', '.', '9', 1, 2, 3}, Bytes{'Q', 'V', 'M', '1', '.', '2'},
        Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}}) {
    WriteSong("other.qvm", bytes);
    PlayALittle();
    const auto before = Song();
    Load(1);
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxLine(1), " Could not load <other.qvm>:");
    EXPECT_EQ(BoxLine(2), " It is not a song file this program knows.");
    Press({"Enter"});
    EXPECT_TRUE(InTheMenu());
    EXPECT_TRUE(*Song() == *before);
    EXPECT_EQ(Position(), (PlayerPosition{1, 0, 0, 0}));
  }
}

TEST_F(SongFiles, LoadingWhilePlayingStartsTheNewSongAtPatternZero) {
  auto other = NewSongImage();
  other->length = 3;
  other->NoteAt(2, 0, 1) = 1;
  other->name = "Other";
  WriteSong("other.qvm", SerializeSong(*other));
  StartProgram();
  MakeSong();
  Press({"#F6"});  // from the edited pattern, in a loop
  host_.RunTicks(10);
  Load(1);
  EXPECT_EQ(Song()->name, "Other");
  EXPECT_EQ(Position(), (PlayerPosition{1, 0, 0, 0}));
}

TEST_F(SongFiles, LoadingAnEmptySongWhilePlayingLeavesThePlayerStopped) {
  WriteSong("empty.qvm", SerializeSong(*NewSongImage()));
  StartProgram();
  MakeSong();
  PlayALittle();
  Load(1);
  EXPECT_EQ(Song()->length, 0);
  EXPECT_EQ(Position().playing, 0);
}

TEST_F(SongFiles, EscInTheSelectorLeavesAPlayingSongPlaying) {
  WriteSong("a.qvm", SerializeSong(*NewSongImage()));
  StartProgram();
  MakeSong();
  PlayALittle();
  const PlayerPosition playing = Position();
  Press({"F9", "Esc"});
  EXPECT_TRUE(InTheMenu());
  EXPECT_EQ(Position(), playing);
  EXPECT_EQ(Song()->name, "Busy song  ");
}

TEST_F(SongFiles, LoadsAVersionTenFile) {
  WriteSong("old.qvm", files_test::Qvm10(3, [](int p, int, int c) {
              return static_cast<std::uint8_t>(p * 10 + c);
            }));
  StartProgram();
  Load(1);
  const auto song = Song();
  EXPECT_EQ(song->length, 3);
  EXPECT_EQ(song->NoteAt(2, 9, 4), 24);
  EXPECT_EQ(song->CommandAt(0, 0, 9), 40);
  EXPECT_EQ(song->CommandAt(1, 0, 9), 0);
  EXPECT_EQ(song->voices[8].name, "Ten 8     ");
  EXPECT_EQ(song->voices[9], Silence);
}

// A .MUS file of one pattern: C-2 in every channel at line 0.
Bytes OnePatternMus() {
  Bytes b(16377, 0);
  for (int c = 0; c < 9; ++c)
    b[static_cast<std::size_t>(c)] = 1;
  b[16258] = 10;
  b[16376] = 3;  // (3 + 1) * 16 rows
  return b;
}

TEST_F(SongFiles, ImportsThroughTheFileMenuKeepingTheSongsName) {
  WriteSong("tune.mus", OnePatternMus());
  StartProgram();
  MakeSong();
  Press({"Down", "Down", "Enter"});  // File, "Load .MUS song"
  Press({"Down", "Enter"});
  const auto song = Song();
  EXPECT_EQ(song->name, "Busy song  ");
  EXPECT_EQ(song->length, 1);
  EXPECT_EQ(song->speed, 12);
  EXPECT_EQ(song->NoteAt(0, 0, 9), 25);
  EXPECT_EQ(song->CommandAt(0, 0, 9), 40);
  EXPECT_EQ(song->voices[0].name, "Voice0    ");
  EXPECT_EQ(song->voices[20], files_test::NamedVoice("Kept voice", 7));
}

TEST_F(SongFiles, AMusFileTooShortIsReportedAndChangesNothing) {
  Bytes b = OnePatternMus();
  b[16376] = 200;  // 3216 rows: past the end
  WriteSong("short.mus", b);
  StartProgram();
  MakeSong();
  PlayALittle();
  const auto before = Song();
  const PlayerPosition playing = Position();
  Press({"Down", "Down", "Enter", "Down", "Enter"});
  EXPECT_EQ(BoxLine(1), " Could not import <short.mus>:");
  EXPECT_EQ(BoxLine(2).rfind(" truncated: note row", 0), 0u) << BoxLine(2);
  Press({"x"});
  EXPECT_TRUE(*Song() == *before);
  EXPECT_EQ(Position(), playing);
}

TEST_F(SongFiles, ADirectoryOutsideCodePage437IsSavedIntoAndLoadedFrom) {
  const fs::path odd = dir_.path() / "\xE6\x97\xA5";
  fs::create_directory(odd);
  StartProgram();
  MakeSong();
  Press({"F9", "Down", "Enter", "Esc"});  // into it, and out of the selector
  EXPECT_EQ(Peek([] { return SongDirectoryHost; }), odd.string() + "/");
  Save("there");
  EXPECT_TRUE(fs::exists(odd / "there.QVM"));
  Peek([] {
    NewSong();
    return 0;
  });
  Load(1);
  EXPECT_EQ(Song()->name, "Busy song");
}

}  // namespace
