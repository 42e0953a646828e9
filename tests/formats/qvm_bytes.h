// SPDX-License-Identifier: GPL-2.0-or-later
// Hand-made QVM and .MUS bytes for the tests of the song files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/song.h"
#include "formats/qvm_writer.h"
#include "formats/song_image.h"
#include "platform/trim_right.h"

namespace files_test {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}
inline void Append(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

inline Bytes Mask(std::uint32_t m) {
  return {static_cast<std::uint8_t>(m >> 24), static_cast<std::uint8_t>(m >> 16),
          static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
}

// A 24-byte voice record of a version 1.1 file.
inline Bytes Voice11(const VoiceRecord& v) {
  Bytes out(v.name.chars.begin(), v.name.chars.end());
  out.push_back(0);
  out.insert(out.end(), v.registers.begin(), v.registers.end());
  return out;
}

// A version 1.1 file: the header up to the channel mask, then the streams.
struct Qvm11 {
  std::string name = "Quavermill";
  std::string composer = "Kestrelix";
  std::uint8_t speed = 8;
  std::uint32_t voice_mask = 0;
  std::vector<VoiceRecord> voices;  // one per set bit, in voice order
  std::uint32_t channel_mask = 0;
  std::vector<Bytes> streams;  // one per set bit, in channel order

  Bytes Build() const {
    Bytes out;
    Append(out, std::string("QVM1.1"));
    Append(out, name);
    out.push_back(0);
    Append(out, composer);
    out.push_back(0);
    out.push_back(speed);
    Append(out, Mask(voice_mask));
    for (const VoiceRecord& v : voices)
      Append(out, Voice11(v));
    Append(out, Mask(channel_mask));
    for (const Bytes& s : streams)
      Append(out, s);
    return out;
  }
};

// The channel mask of channels 1..9.
inline std::uint32_t Channels(std::initializer_list<int> channels) {
  std::uint32_t m = 0;
  for (int c : channels)
    m |= 1u << (32 - c);
  return m;
}

// A version 1.0 file of n patterns: name and composer as given (cut or
// padded with blanks to 40), note bytes from note(p, l, c), voices 0..8
// named "Ten 0     ".."Ten 8     " with registers v + k.
template <typename NoteFn>
Bytes Qvm10(std::uint8_t n, NoteFn note, std::string name = "Old song",
            std::string composer = "Someone", std::uint8_t speed = 6) {
  Bytes out;
  Append(out, std::string("QVM1.0"));
  name.resize(40, ' ');
  composer.resize(40, ' ');
  Append(out, name);
  Append(out, composer);
  out.push_back(speed);
  out.push_back(n);
  for (int p = 0; p < n; ++p)
    for (int l = 0; l < 64; ++l)
      for (int c = 1; c <= 9; ++c)
        out.push_back(note(p, l, c));
  for (int v = 0; v < 9; ++v) {
    Append(out, "Ten " + std::to_string(v) + "     ");
    for (int k = 1; k <= 13; ++k)
      out.push_back(static_cast<std::uint8_t>(v + k));
  }
  return out;
}

// A voice of the given name with registers 1..13 = base + k.
inline VoiceRecord NamedVoice(const std::string& name, std::uint8_t base) {
  VoiceRecord v;
  v.name = (name + "          ").substr(0, 10);
  for (int k = 1; k <= 13; ++k)
    v.Reg(k) = static_cast<std::uint8_t>(base + k);
  return v;
}

// The song as a save and a load make it: texts up to a byte 0 and without
// trailing blanks, every voice as it was, the length one
// past the last pattern with anything in it, nothing kept past it,
// uncarried notes as 97 (StoredNote).
inline std::unique_ptr<SongImage> AsSaved(const SongImage& s) {
  const auto saved_text = [](std::string_view text) {
    return TrimRight(text.substr(0, text.find('\0')));
  };
  auto e = NewSongImage();
  e->name = saved_text(s.name.view());
  e->composer = saved_text(s.composer.view());
  e->speed = s.speed;
  e->voices = s.voices;  // all but the Silence voice itself are stored
  const SongView view = ViewOf(s);
  for (int c = 1; c <= 9; ++c) {
    const std::uint8_t last = LastPattern(view, c);
    if (last != kNoPattern) e->length = std::max<std::uint8_t>(e->length, last + 1);
  }
  for (int p = 0; p < e->length; ++p)
    for (int l = 0; l < 64; ++l)
      for (int c = 1; c <= 9; ++c) {
        e->CommandAt(p, l, c) = s.CommandAt(p, l, c);
        e->NoteAt(p, l, c) = StoredNote(s.NoteAt(p, l, c), s.CommandAt(p, l, c));
      }
  return e;
}

}  // namespace files_test
