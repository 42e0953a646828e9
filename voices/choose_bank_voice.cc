#include "voices/choose_bank_voice.h"

#include <string>

#include "engine/song.h"
#include "shell/start_values.h"
#include "tui/console.h"
#include "tui/navigate_list.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

constexpr std::uint8_t kVisibleRows = 10;
constexpr int kRowWidth = 12;
constexpr int kBlue = 1, kGreen = 2;

void DrawRows() {
  for (int i = 1; i <= kVisibleRows; ++i) {
    TextBackground(i == BankListRow ? kBlue : kGreen);
    GotoXY(2, i + 1);
    const std::string row = " " + BankVoices[static_cast<std::size_t>(BankListTop + i)].name.str() +
                            std::string(kRowWidth, ' ');
    Write(std::string_view(row).substr(0, kRowWidth));
  }
}

}  // namespace

std::uint8_t ChooseBankVoice() {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  std::uint8_t result = 0;
  DrawBox(33, 7, kRowWidth, kVisibleRows, 47, "Voice:");  // white on green
  std::uint8_t action = 0;
  do {
    DrawRows();
    action = NavigateList(BankListRow, BankListTop, kVisibleRows, kBankVoiceCount);
  } while (action != kListEnter && action != kListEscape);
  if (action == kListEnter) result = static_cast<std::uint8_t>(BankListTop + BankListRow);
  PopWindow();
  return result;
}
