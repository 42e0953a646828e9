// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/output_device.h"

#include <cstdint>
#include <string_view>

#include "engine/opl.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/screen_entries.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

struct DeviceOption {
  int column;  // of the text in the box
  std::string_view text;
  std::uint16_t port_base;
};

// Row in the box = option + 1.
constexpr DeviceOption kOptions[] = {
    {12, "AdLib or Compatible", 0x388},
    {9, "SoundBlaster on port 220h", 0x228},
    {9, "SoundBlaster on port 240h", 0x248},
};
constexpr int kOptionCount = 3;

constexpr std::string_view kExplanation[] = {
    "Select the SoundBlaster if you have a",  "SB <AND> another AdLib compatible card",
    "(like a GUS,  you'll hear zip from the", "AdLib on the SB unless you choose this",
    "option).  If no other card is present,", "choosing AdLib will work ok.",
};

int OptionForPort(std::uint16_t port_base) {
  for (int i = 0; i < kOptionCount; ++i) {
    if (kOptions[i].port_base == port_base) return i + 1;
  }
  return 1;
}

void DrawDialog() {
  DrawBox(19, 7, 40, 10, 0x1B, "Select output device:");
  GotoXY(1, 5);
  WriteLn(std::string(1, box::kTeeRight) + RepeatChar(box::kHorizontal, 40) + box::kTeeLeft);
  const std::string border(1, box::kVertical);
  for (std::size_t i = 0; i < std::size(kExplanation); ++i) {
    Write(border + " ");
    Write(kExplanation[i]);
    if (i + 1 < std::size(kExplanation)) WriteLn();
  }
  TextAttr = 0x1E;
  for (int i = 0; i < kOptionCount; ++i) {
    GotoXY(kOptions[i].column, i + 2);
    Write(kOptions[i].text);
  }
}

}  // namespace

void SelectOutputDevice() {
  PushWindow(1, 1, 1);
  DrawDialog();
  int option = OptionForPort(OplPortBase);
  std::uint8_t key = 0;
  do {
    PaintAttr(2, option + 1, 40, 0x30);
    key = ReadKey();
    PaintAttr(2, option + 1, 40, 0x1E);
    if (key == 0) {
      switch (ReadCommandKey()) {
        case pc::scan::kF1:
          Run(Screens().ShowHelp);
          break;
        case pc::scan::kUp:
          option = option == 1 ? kOptionCount : option - 1;
          break;
        case pc::scan::kDown:
          option = option == kOptionCount ? 1 : option + 1;
          break;
        default:
          break;
      }
    }
    OplPortBase = kOptions[option - 1].port_base;
  } while (key != 13 && key != 27);
  PopWindow();
}
