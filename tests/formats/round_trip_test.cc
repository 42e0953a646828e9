// SPDX-License-Identifier: GPL-2.0-or-later
// What is saved reads back as the same song: over many generated songs, and
// over version 1.0 files with every note byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "tests/formats/qvm_bytes.h"

namespace {

using files_test::Bytes;

void ExpectRoundTrip(const SongImage& song, const std::string& what) {
  const Bytes saved = SerializeSong(song);
  const auto loaded = ReadQvm(saved);
  ASSERT_TRUE(*loaded == *files_test::AsSaved(song)) << what;
  // Saved again, the loaded song gives the same file.
  ASSERT_EQ(SerializeSong(*loaded), saved) << what;
}

class SongMaker {
 public:
  explicit SongMaker(unsigned seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Below(100) < percent; }

  // Cells as the editors make them, and now and then what a version 1.1
  // file can hold besides: commands of 128 and more, notes 124..126.
  std::uint8_t Note() {
    if (Chance(3)) return static_cast<std::uint8_t>(124 + Below(3));
    if (Chance(10)) return 127;
    return static_cast<std::uint8_t>(Below(98));
  }
  std::uint8_t Command(std::uint8_t note) {
    if (note >= 124 && note <= 126) return 0;
    if (Chance(2)) return static_cast<std::uint8_t>(128 + Below(128));
    return Chance(40) ? static_cast<std::uint8_t>(Below(128)) : 0;
  }

  void Pattern(SongImage& s, int p, int c) {
    const int density = Below(4) == 0 ? 0 : Below(60);
    for (int l = 0; l < 64; ++l) {
      if (!Chance(density)) continue;
      const std::uint8_t note = Chance(80) ? Note() : 0;
      s.NoteAt(p, l, c) = note;
      s.CommandAt(p, l, c) = Command(note);
    }
  }

  void CopyPattern(SongImage& s, int from, int to, int c) {
    for (int l = 0; l < 64; ++l) {
      s.NoteAt(to, l, c) = s.NoteAt(from, l, c);
      s.CommandAt(to, l, c) = s.CommandAt(from, l, c);
    }
  }

  std::string Text(std::size_t max) {
    std::string t(static_cast<std::size_t>(Below(static_cast<int>(max) + 1)), ' ');
    for (char& ch : t)
      ch = static_cast<char>(Chance(15) ? ' ' : 33 + Below(200));
    return t;
  }

  std::unique_ptr<SongImage> Song() {
    auto s = NewSongImage();
    s->length = static_cast<std::uint8_t>(Below(65));
    s->speed = static_cast<std::uint8_t>(Below(256));
    s->name = Text(40);
    s->composer = Text(40);
    for (VoiceRecord& v : s->voices) {
      if (Chance(50)) continue;
      v.name = (Text(10) + std::string(10, ' ')).substr(0, 10);
      if (Chance(10)) v.name = "Silence   ";
      for (auto& r : v.registers)
        r = static_cast<std::uint8_t>(Below(256));
    }
    // Patterns repeat often, so that the repeat blocks are written; some
    // cells lie past the length.
    const int patterns = std::min(64, s->length + Below(3));
    for (int c = 1; c <= 9; ++c) {
      for (int p = 0; p < patterns; ++p) {
        if (p > 0 && Chance(40)) {
          CopyPattern(*s, p - 1, p, c);
        } else {
          Pattern(*s, p, c);
        }
      }
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

TEST(RoundTrip, ManyGeneratedSongs) {
  SongMaker maker(20240601);
  for (int i = 0; i < 400; ++i)
    ExpectRoundTrip(*maker.Song(), "song " + std::to_string(i));
}

TEST(RoundTrip, SixtyFourIdenticalPatternsInEveryChannel) {
  SongMaker maker(7);
  auto song = NewSongImage();
  song->length = 64;
  for (int c = 1; c <= 9; ++c) {
    maker.Pattern(*song, 0, c);
    song->NoteAt(0, 31, c) = 1;  // never an empty pattern
    for (int p = 1; p < 64; ++p)
      maker.CopyPattern(*song, 0, p, c);
  }
  ExpectRoundTrip(*song, "64 identical patterns");
  EXPECT_EQ(ReadQvm(SerializeSong(*song))->length, 64);
}

// Every note byte a version 1.0 file can hold, with its 00h-padded texts:
// loaded, saved and loaded again, it is the song as saved, and saving that
// gives the same file again.
TEST(RoundTrip, VersionTenFilesWithEveryNoteByte) {
  std::mt19937 rng(99);
  for (int i = 0; i < 20; ++i) {
    const auto n = static_cast<std::uint8_t>(1 + rng() % 64);
    const Bytes file = files_test::Qvm10(
        n,
        [&](int p, int l, int c) {
          return static_cast<std::uint8_t>(p == 0 && l == 0 ? 124 + c % 3 : rng() % 256);
        },
        std::string("Zero padded\0\0\0\0", 15), std::string(40, '\0'));
    const auto loaded = ReadQvm(file);
    ExpectRoundTrip(*loaded, "version 1.0 file " + std::to_string(i));
    EXPECT_EQ(ReadQvm(SerializeSong(*loaded))->name, "Zero padded");
  }
}

}  // namespace
