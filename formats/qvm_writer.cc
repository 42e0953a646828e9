// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/qvm_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "formats/qvm_format.h"
#include "platform/trim_right.h"

namespace {

// The song's patterns as the writer sees them: never more than the store.
int PatternsOf(const SongView& song) {
  return std::min<int>(song.length, kPatternCount);
}

bool EmptyCell(const SongView& song, int p, int l, int c) {
  return song.NoteAt(p, l, c) == 0 && song.CommandAt(p, l, c) == 0;
}

// Patterns alike as the file stores them: two that differ only in notes
// stored alike (StoredNote) are one block, so that the song read back saves
// to the same bytes.
bool SamePattern(const SongView& song, int c, int p, int q) {
  for (int l = 0; l < kLinesPerPattern; ++l) {
    const std::uint8_t command = song.CommandAt(p, l, c);
    if (command != song.CommandAt(q, l, c) ||
        StoredNote(song.NoteAt(p, l, c), command) != StoredNote(song.NoteAt(q, l, c), command)) {
      return false;
    }
  }
  return true;
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
  // A version 1.0 text may hold a byte 0 (its padding): the 1.1 text ends
  // there, or the reader would end it early and take the rest for the
  // fields after it.
  text = text.substr(0, text.find('\0'));
  for (const char ch : TrimRight(text))
    out.push_back(static_cast<std::uint8_t>(ch));
  out.push_back(0);
}

void PutMask(std::vector<std::uint8_t>& out, std::uint32_t mask) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(mask >> shift));
}

// The voices a file leaves out: those a reader gives back as they were (the
// Silence voice, which every voice not stored becomes). The plain rule left
// out every voice named "Silence   ", and one with registers of its own then
// played silent once loaded.
bool IsTheSilenceVoice(const VoiceRecord& voice) {
  return voice == Silence;
}

// PendingEvent and the stream of one channel.
class ChannelStreamWriter {
 public:
  ChannelStreamWriter(const SongView& song, std::vector<std::uint8_t>& out)
      : song_(song), out_(out) {}

  void WriteChannelStream(int c, int last) {
    pending_ = {};
    int p = 0;
    for (;;) {
      // A run of identical patterns, at most 63 (the count's six bits): 64
      // identical patterns are a block of 63 and the last one on its own.
      int n = 1;
      while (p < last && n < qvm::kMaxRepeat && SamePattern(song_, c, p, p + 1)) {
        ++n;
        ++p;
      }
      if (n > 1) {
        FlushEvent();
        Put(qvm::kRepeatStart);
        Put(static_cast<std::uint8_t>(qvm::kRepeatCountFlag + n));
      }
      for (int l = 0; l < kLinesPerPattern; ++l) {
        if (EmptyCell(song_, p, l, c)) {
          // 255 becomes 0: an empty line with nothing pending is an event of
          // note 0.
          pending_.empty_count = static_cast<std::uint8_t>(pending_.empty_count + 1);
          if (pending_.empty_count == qvm::kMaxEmptyLines) FlushEvent();
        } else {
          FlushEvent();
          pending_ = {song_.NoteAt(p, l, c), song_.CommandAt(p, l, c), 0};
        }
      }
      if (n > 1) {
        FlushEvent();
        Put(qvm::kRepeatEnd);
      }
      if (p == last) break;
      ++p;
    }
    FlushEvent();
    Put(qvm::kEnd);
  }

 private:
  static constexpr std::uint8_t kNothingPending = 255;

  struct PendingEvent {
    std::uint8_t note = 0;
    std::uint8_t command = 0;
    std::uint8_t empty_count = kNothingPending;  // empty lines after the event's line
  };

  void Put(std::uint8_t b) { out_.push_back(b); }

  // d empty lines as an event of note 0 and d - 1 empty lines after it.
  void PutEmptyLines(int d) {
    if (d == 1) {
      Put(0);
    } else {
      Put(qvm::kLongEvent);
      Put(static_cast<std::uint8_t>(qvm::kEmptyLines + d - 1));
    }
  }

  void FlushEvent() {
    const PendingEvent e = pending_;
    pending_ = {};
    if (e.empty_count == kNothingPending) return;
    const std::uint8_t note = StoredNote(e.note, e.command);
    const int d = e.empty_count;
    const bool long_form_collides =
        note + qvm::kLongEvent == qvm::kRepeatStart || note + qvm::kLongEvent == qvm::kEnd;
    if (d == 0 && e.command == 0) {
      // A short 7Dh is a repeat end: note 125 takes the long form.
      if (note == qvm::kRepeatEnd) {
        Put(static_cast<std::uint8_t>(note + qvm::kLongEvent));
        Put(0);
      } else {
        Put(note);
      }
    } else if (d == 0) {
      Put(static_cast<std::uint8_t>(note + qvm::kLongEvent));
      // A command of 128 or more does not fit the second byte: it goes as a
      // third, after no empty lines.
      if (e.command < qvm::kEmptyLines) {
        Put(e.command);
      } else {
        Put(qvm::kEmptyAndCommand);
        Put(e.command);
      }
    } else if (e.command == 0) {
      if (long_form_collides) {
        // Notes 124 and 126 go short; their empty lines follow as an event.
        Put(note);
        PutEmptyLines(d);
      } else {
        Put(static_cast<std::uint8_t>(note + qvm::kLongEvent));
        Put(static_cast<std::uint8_t>(qvm::kEmptyLines + d));
      }
    } else {
      Put(static_cast<std::uint8_t>(note + qvm::kLongEvent));
      Put(static_cast<std::uint8_t>(qvm::kEmptyAndCommand + d));
      Put(e.command);
    }
  }

  const SongView& song_;
  std::vector<std::uint8_t>& out_;
  PendingEvent pending_;
};

}  // namespace

std::uint8_t StoredNote(std::uint8_t note, std::uint8_t command) {
  const bool long_form_collides =
      note == qvm::kRepeatStart - qvm::kLongEvent || note == qvm::kEnd - qvm::kLongEvent;
  if (note >= qvm::kLongEvent || (long_form_collides && command != 0)) return kUncarriedNote;
  return note;
}

std::uint8_t LastPattern(const SongView& song, int c) {
  for (int p = PatternsOf(song) - 1; p >= 0; --p) {
    for (int l = kLinesPerPattern - 1; l >= 0; --l) {
      if (!EmptyCell(song, p, l, c)) return static_cast<std::uint8_t>(p);
    }
  }
  return kNoPattern;
}

std::vector<std::uint8_t> SerializeSong(const SongView& song) {
  std::vector<std::uint8_t> out;
  // Enough for most songs in one allocation: a pattern of busy lines is
  // about two bytes a line and channel.
  out.reserve(1024 + static_cast<std::size_t>(PatternsOf(song)) * 2 * kPatternBytes);
  out.insert(out.end(), qvm::kMagic11.begin(), qvm::kMagic11.end());
  PutText(out, song.name.view());
  PutText(out, song.composer.view());
  out.push_back(song.speed);

  std::uint32_t voice_mask = 0;
  for (const VoiceRecord& voice : song.voices)
    voice_mask = voice_mask << 1 | (IsTheSilenceVoice(voice) ? 0u : 1u);
  PutMask(out, voice_mask);
  for (const VoiceRecord& voice : song.voices) {
    if (IsTheSilenceVoice(voice)) continue;
    out.insert(out.end(), voice.name.chars.begin(), voice.name.chars.end());
    out.push_back(0);
    out.insert(out.end(), voice.registers.begin(), voice.registers.end());
  }

  std::array<std::uint8_t, kChannelCount + 1> last{};
  for (int c = 1; c <= kChannelCount; ++c)
    last[static_cast<std::size_t>(c)] = LastPattern(song, c);
  std::uint32_t channel_mask = 0;
  for (int i = 1; i <= 32; ++i) {
    const bool stored = i <= kChannelCount && last[static_cast<std::size_t>(i)] != kNoPattern;
    channel_mask = channel_mask << 1 | (stored ? 1u : 0u);
  }
  PutMask(out, channel_mask);
  ChannelStreamWriter streams(song, out);
  for (int c = 1; c <= kChannelCount; ++c) {
    const std::uint8_t p = last[static_cast<std::size_t>(c)];
    if (p != kNoPattern) streams.WriteChannelStream(c, p);
  }
  return out;
}

std::vector<std::uint8_t> SerializeSong(const SongImage& image) {
  return SerializeSong(ViewOf(image));
}

std::vector<std::uint8_t> SerializeSong() {
  return SerializeSong(CurrentSongView());
}
