// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/song_dialogs.h"

#include "files/file_selector.h"
#include "files/song_commands.h"
#include "platform/pstring.h"
#include "tui/edit_line.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

constexpr std::uint8_t kBoxAttr = 27, kFieldAttr = 48;
constexpr std::uint8_t kNameWidth = 20;

}  // namespace

PickedFile PickFile(std::string_view mask) {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  PickedFile picked = SelectFile(mask);
  PopWindow();
  return picked;
}

void AskFileName(std::string_view title, std::string_view extension,
                 const std::function<void(const SongFile&)>& write) {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  DrawBox(20, 11, 39, 1, kBoxAttr, title);
  GotoXY(3, 2);
  Write("Enter file name:");
  pc::PString<kNameWidth> name;
  std::uint8_t cursor = 255;
  EditLineResult result = EditLineResult::kNone;
  while (result != EditLineResult::kEscape && result != EditLineResult::kEnter) {
    EditLine(name, cursor, 20, 2, kNameWidth, kFieldAttr, result);
    if (result == EditLineResult::kEnter && !name.empty()) {
      const std::string typed = name.str();
      write(SongFileNamed(typed.find('.') == std::string::npos ? typed + std::string(extension)
                                                               : typed));
    }
  }
  PopWindow();
}

void LoadSongDialog() {
  const PickedFile picked = PickFile("*.QVM");
  if (!picked.name.empty()) LoadSong(picked.file);
}

void ImportMusDialog() {
  const PickedFile picked = PickFile("*.MUS");
  if (!picked.name.empty()) ImportMus(picked.file);
}

void SaveSongDialog() {
  AskFileName("Save .QVM file:", ".QVM", [](const SongFile& file) { SaveSong(file); });
}
