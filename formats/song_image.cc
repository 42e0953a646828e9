// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/song_image.h"

bool operator==(const SongImage& a, const SongImage& b) {
  return a.notes == b.notes && a.commands == b.commands && a.voices == b.voices &&
         a.length == b.length && a.speed == b.speed && a.name == b.name && a.composer == b.composer;
}

std::unique_ptr<SongImage> NewSongImage() {
  auto image = std::make_unique<SongImage>();
  image->voices.fill(Silence);
  image->name = "Quavermill";
  image->composer = "Kestrelix";
  return image;
}

std::unique_ptr<SongImage> CaptureSongImage() {
  auto image = std::make_unique<SongImage>();
  image->notes = *NotePlane;
  image->commands = *CommandPlane;
  image->voices = SongVoices;
  image->length = SongLength;
  image->speed = SongSpeed;
  image->name = SongName;
  image->composer = SongComposer;
  return image;
}

void InstallSongImage(const SongImage& image) {
  AllocatePatternStore();
  *NotePlane = image.notes;
  *CommandPlane = image.commands;
  SongVoices = image.voices;
  SongLength = image.length;
  SongSpeed = image.speed;
  SongName = image.name;
  SongComposer = image.composer;
}

void ReplaceSong(const SongImage& image) {
  NewSong();
  InstallSongImage(image);
}

SongView CurrentSongView() {
  return {*NotePlane, *CommandPlane, SongVoices, SongLength, SongSpeed, SongName, SongComposer};
}

SongView ViewOf(const SongImage& image) {
  return {image.notes, image.commands, image.voices,  image.length,
          image.speed, image.name,     image.composer};
}
