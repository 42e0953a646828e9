// SPDX-License-Identifier: GPL-2.0-or-later
// The song's history as a property of the whole program: on a random song,
// random sequences of every kind of song change the screens make (typed
// notes, OFF and clears, commands, Ins and Del, "+" and "-", the block
// commands, a bank voice chosen, a song voice replaced through the seam, the
// name dialog, loads and imports), typed into the real screens as the
// program is wired; then Ctrl-Z until nothing is left gives the song's first
// bytes back, and Ctrl-Y until nothing is left the last ones.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/rescue.h"
#include "app/wiring.h"
#include "engine/editor_state.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "engine/timer_tick.h"
#include "formats/mus_import.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "patterns/edit_cursor.h"
#include "platform/program.h"
#include "shell/start_values.h"
#include "tests/support/shell_fixture.h"

namespace {

using qm_test::Peek;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLoadFiles = 3, kImportFiles = 2;

// Every byte of the song's part of the globals, the bytes behind the texts'
// ends included: stricter than the saved file.
Bytes RawSong() {
  Bytes raw;
  const auto add = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    raw.insert(raw.end(), b, b + n);
  };
  add(NotePlane->data(), NotePlane->size());
  add(CommandPlane->data(), CommandPlane->size());
  add(SongVoices.data(), sizeof SongVoices);
  add(&SongLength, 1);
  add(&SongSpeed, 1);
  add(&SongName, sizeof SongName);
  add(&SongComposer, sizeof SongComposer);
  return raw;
}

struct SongState {
  Bytes saved;  // as a save writes it
  Bytes raw;
};

SongState Now() {
  return Peek([] { return SongState{SerializeSong(), RawSong()}; });
}

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
  std::uint8_t Byte(int below = 256) { return static_cast<std::uint8_t>(Below(below)); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937 engine_;
};

VoiceRecord RandomVoice(Random& r) {
  VoiceRecord v;
  v.name = "V" + std::to_string(r.Below(1000));
  for (auto& reg : v.registers)
    reg = r.Byte();
  return v;
}

// A song with a few busy patterns, voices, texts and any speed.
std::unique_ptr<SongImage> RandomSong(Random& r) {
  auto song = NewSongImage();
  const int patterns = 1 + r.Below(4);
  for (int n = 0; n < 200; ++n) {
    const int p = r.Below(patterns), l = r.Below(64), c = 1 + r.Below(9);
    song->NoteAt(p, l, c) = r.OneIn(8) ? 127 : r.Byte(97);
    if (r.OneIn(3)) song->CommandAt(p, l, c) = r.Byte(128);
  }
  for (int n = 0; n < 4; ++n)
    song->voices[static_cast<std::size_t>(r.Below(32))] = RandomVoice(r);
  song->length = static_cast<std::uint8_t>(r.Below(patterns + 2));
  song->speed = static_cast<std::uint8_t>(1 + r.Below(99));
  song->name = "Song " + std::to_string(r.Below(100));
  song->composer = "By " + std::to_string(r.Below(100));
  return song;
}

Bytes RandomMus(Random& r) {
  Bytes b(kMusLengthOffset + 1, 0);
  const std::uint8_t length = r.Byte(8);
  for (std::size_t i = 0; i < (length + 1u) * 16u * kMusRowBytes; ++i)
    b[i] = r.OneIn(3) ? r.Byte(70) : 0;
  b[kMusSpeedOffset] = static_cast<std::uint8_t>(1 + r.Below(20));
  b[kMusLengthOffset] = length;
  return b;
}

class SongHistoryProperty : public qm_test::ShellTest,
                            public testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app::WireProgram({});
    UseBank(qm_test::NumberedBank(200));
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetLiveDisplayHook(nullptr);
    app::SetRescueHooks({});
    pc::SetCommandLine({});
  }

  // The song files the loads and imports pick, and the song to start with.
  void WriteFiles(Random& r) {
    for (int i = 0; i < kLoadFiles; ++i)
      qm_test::WriteFile(dir_.path() / ("L" + std::to_string(i) + ".QVM"),
                         SerializeSong(*RandomSong(r)));
    for (int i = 0; i < kImportFiles; ++i)
      qm_test::WriteFile(dir_.path() / ("M" + std::to_string(i) + ".MUS"), RandomMus(r));
    qm_test::WriteFile(dir_.path() / "START.QVM", SerializeSong(*RandomSong(r)));
    pc::SetCommandLine({"START.QVM"});
  }

  void EditorKeys(Random& r) {
    static const std::vector<std::string> kTones = {"z", "s", "x", "c", "q", "2", "w", "u", "i"};
    static const std::vector<std::string> kMoves = {"Up",   "Down", "Left", "Right",
                                                    "Home", "End",  "PgUp", "PgDn"};
    static const std::vector<std::string> kBlock = {"Alt-B", "Alt-E", "Alt-L", "Alt-T", "Alt-U",
                                                    "Alt-C", "Alt-P", "Alt-O", "Alt-Z"};
    static const std::vector<std::string> kCommands = {"u", "d", "i", "v"};
    host_.Press({"F2"});
    const int groups = 1 + r.Below(12);
    for (int g = 0; g < groups; ++g) {
      const bool in_notes = Peek([] { return EditColumn == kNoteColumn; });
      switch (r.Below(7)) {
        case 0:
          host_.Key(in_notes ? r.Pick(kTones) : ".");
          break;
        case 1:
          host_.Key(r.OneIn(2) ? "o" : ".");
          break;
        case 2:
          if (in_notes) break;
          // A whole command entry: two digits, one and Enter, or Esc.
          host_.Key(r.Pick(kCommands));
          host_.Text(std::to_string(r.Below(10)));
          if (r.OneIn(3)) {
            host_.Key(r.OneIn(2) ? "Enter" : "Esc");
          } else {
            host_.Text(std::to_string(r.Below(10)));
          }
          break;
        case 3:
          host_.Key(r.Pick(kMoves));
          break;
        case 4:
          host_.Key(r.OneIn(2) ? "Ins" : "Del");
          break;
        case 5:
          host_.Key(r.OneIn(3) ? "-" : "+");
          break;
        case 6:
          host_.Key(r.Pick(kBlock));
          break;
      }
      ASSERT_TRUE(host_.WaitForKeyWait());
    }
    host_.Press({"Esc"});
  }

  void BankVoice(Random& r) {
    host_.Press({"F3"});
    for (int i = r.Below(32); i > 0; --i)
      host_.Key("Down");
    host_.Key("Enter");
    for (int i = r.Below(30); i > 0; --i)
      host_.Key("Down");
    host_.Press({"Enter", "Esc"});
  }

  void NameDialog(Random& r) {
    host_.Press({"F4"});
    for (int i = r.Below(5); i > 0; --i)
      host_.Key("Backspace");
    host_.Text(std::to_string(r.Below(100)));
    host_.Key("Enter");
    host_.Text("x");
    host_.Press({"Esc"});
  }

  // F9 or the File menu's import, and the file's row in the selector (".."
  // first, then the files in name order).
  void Load(Random& r) {
    host_.Key("F9");
    for (int i = 1 + r.Below(kLoadFiles); i > 0; --i)
      host_.Key("Down");
    host_.Press({"Enter"});
  }
  void Import(Random& r) {
    host_.Keys({"Esc", "Right", "Down", "Down", "Enter"});  // Quit, then File, item 3
    for (int i = 1 + r.Below(kImportFiles); i > 0; --i)
      host_.Key("Down");
    host_.Press({"Enter"});
  }

  void OneChange(Random& r) {
    switch (r.Below(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        EditorKeys(r);
        break;
      case 4:
        BankVoice(r);
        break;
      case 5: {
        // A song voice edited or imported: the seam the voice screens call.
        const VoiceRecord v = RandomVoice(r);
        const int slot = r.Below(32);
        Peek([&] { ReplaceSongVoice(slot, v); });
        break;
      }
      case 6:
        host_.Press({"#F3", "Down", "PgUp", "Down", "PgDn", "Esc"});  // changes no song voice
        break;
      case 7:
        NameDialog(r);
        break;
      case 8:
        Load(r);
        break;
      case 9:
        Import(r);
        break;
    }
  }

  qm_test::ScopedCwd cwd_{dir_.path()};
};

TEST_P(SongHistoryProperty, UndoAllGivesTheFirstSongAndRedoAllTheLast) {
  Random r(GetParam());
  WriteFiles(r);
  StartProgram();
  host_.Press({"Esc"});  // trace mode, when the song has patterns
  const SongState first = Now();
  ASSERT_EQ(Peek([] { return SongUndoCount(); }), 0u) << "the start-up song is no step";

  for (int n = 0; n < 25; ++n) {
    OneChange(r);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Peek([] { return SongMatchesHistory(); })) << "a change not recorded, op " << n;
  }
  const SongState last = Now();
  const std::size_t steps = Peek([] { return SongUndoCount(); });
  EXPECT_GT(steps, 0u);

  while (Peek([] { return SongUndoCount(); }) > 0)
    host_.Press({"Ctrl-Z"});
  const SongState undone = Now();
  EXPECT_EQ(undone.saved, first.saved);
  EXPECT_TRUE(undone.raw == first.raw) << "every byte of the song";

  while (Peek([] { return SongRedoCount(); }) > 0)
    host_.Press({"Ctrl-Y"});
  const SongState redone = Now();
  EXPECT_EQ(redone.saved, last.saved);
  EXPECT_TRUE(redone.raw == last.raw);
  EXPECT_EQ(Peek([] { return SongUndoCount(); }), steps);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SongHistoryProperty, testing::Range(1u, 13u));

}  // namespace
