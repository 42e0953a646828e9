// SPDX-License-Identifier: GPL-2.0-or-later
// The pop-up list of the 200 bank voices, shared by the instrument selector
// and the voice testing mode. Its position, BankListRow and BankListTop
// (shell/start_values.h), is kept for the whole run, so the list reopens
// where it was left, from either screen. The list behind it,
// ChooseFromList, also shows an IBK file's instruments for the import.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The chosen bank voice 1..200 (Enter), or 0 (Esc). No hot keys act here.
std::uint8_t ChooseBankVoice();

// A box of `rows` list rows `width` characters wide at (column, row), white
// on green, the highlighted row on blue.
struct ListBox {
  int column;
  int row;
  int width;
  std::uint8_t rows;
  std::string_view title;
};

// Shows entries 1..count, entry i as text(i) (padded or cut to the width),
// over a saved screen with the live displays off, until Enter (the entry
// chosen) or Esc (0). row and top are the list's position (NavigateList),
// kept for the caller.
std::uint8_t ChooseFromList(const ListBox& box, std::uint8_t count, std::uint8_t& row,
                            std::uint8_t& top, const std::function<std::string(int)>& text);
