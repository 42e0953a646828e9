// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/edit_song_info.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/song.h"
#include "engine/song_history.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/edit_line.h"
#include "tui/screen_tools.h"
#include "tui/text_helpers.h"
#include "tui/window_stack.h"

namespace {

constexpr std::uint8_t kFrameAttr = 27;  // light cyan on blue
constexpr std::uint8_t kTextAttr = 30;   // yellow on blue
constexpr std::uint8_t kEditAttr = 48;   // black on cyan
constexpr std::uint8_t kFieldColumn = 14;
constexpr std::uint8_t kFieldWidth = 40;

using SongText = pc::PString<kFieldWidth>;

void ShowField(int field, const SongText& text) {
  GotoXY(kFieldColumn, field + 1);
  Write(text.str() + std::string(kFieldWidth - text.size(), ' '));
}

}  // namespace

void EditSongInfo() {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  // Index 0: the song name (field 1), 1: the composer (field 2).
  std::array<SongText, 2> copies = {SongText(TrimRight(SongName.view())),
                                    SongText(TrimRight(SongComposer.view()))};
  int field = 1;
  // Shared by both fields: it carries over, lowered to the end of a
  // shorter text.
  std::uint8_t cursor = 255;
  DrawBox(14, 11, 53, 2, kFrameAttr, "Edit songname / composer:");
  GotoXY(3, 2);
  WriteLn("Songname :");
  Write(box::kVertical + std::string(" Composer :"));
  TextAttr = kTextAttr;
  EditLineResult result = EditLineResult::kNone;
  do {
    ShowField(1, copies[0]);
    ShowField(2, copies[1]);
    EditLine(copies[static_cast<std::size_t>(field - 1)], cursor, kFieldColumn,
             static_cast<std::uint8_t>(field + 1), kFieldWidth, kEditAttr, result);
    field = 3 - field;
  } while (result != EditLineResult::kEscape);
  SongName = copies[0].view();
  SongComposer = copies[1].view();
  // The name and the composer of one opening are one step.
  CommitSongStep();
  PopWindow();
}
