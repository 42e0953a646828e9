// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/choose_bank_voice.h"

#include <string>

#include "engine/song.h"
#include "shell/start_values.h"
#include "tui/console.h"
#include "tui/navigate_list.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

constexpr std::uint8_t kBoxAttr = 47;  // white on green
constexpr int kBlue = 1, kGreen = 2;

void DrawRows(const ListBox& box, std::uint8_t row, std::uint8_t top,
              const std::function<std::string(int)>& text) {
  for (int i = 1; i <= box.rows; ++i) {
    TextBackground(i == row ? kBlue : kGreen);
    GotoXY(2, i + 1);
    const std::string shown = text(top + i) + std::string(static_cast<std::size_t>(box.width), ' ');
    Write(std::string_view(shown).substr(0, static_cast<std::size_t>(box.width)));
  }
}

}  // namespace

std::uint8_t ChooseFromList(const ListBox& box, std::uint8_t count, std::uint8_t& row,
                            std::uint8_t& top, const std::function<std::string(int)>& text) {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  std::uint8_t result = 0;
  DrawBox(box.column, box.row, box.width, box.rows, kBoxAttr, box.title);
  std::uint8_t action = 0;
  do {
    DrawRows(box, row, top, text);
    action = NavigateList(row, top, box.rows, count);
  } while (action != kListEnter && action != kListEscape);
  if (action == kListEnter) result = static_cast<std::uint8_t>(top + row);
  PopWindow();
  return result;
}

std::uint8_t ChooseBankVoice() {
  return ChooseFromList(
      {33, 7, 12, 10, "Voice:"}, kBankVoiceCount, BankListRow, BankListTop,
      [](int i) { return " " + BankVoices[static_cast<std::size_t>(i)].name.str(); });
}
