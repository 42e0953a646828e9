// SPDX-License-Identifier: GPL-2.0-or-later
// The display names of cell bytes, including bytes no editor produces.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/cell_names.h"

namespace {

TEST(CellNames, NotesAndCommandsShowTheirThreeCharacterNames) {
  struct Case {
    std::uint8_t value;
    std::string_view note;
    std::string_view command;
  };
  const Case cases[] = {
      {0, "...", "..."},   {1, "C-0", "U01"},   {2, "C#0", "U02"},   {12, "B-0", "U12"},
      {13, "C-1", "U13"},  {15, "D-1", "U15"},  {16, "D#1", "???"},  {17, "E-1", "D01"},
      {31, "F#2", "D15"},  {32, "G-2", "I00"},  {58, "A-4", "I26"},  {63, "D-5", "I31"},
      {64, "D#5", "V00"},  {96, "B-7", "V32"},  {97, "???", "V33"},  {126, "???", "V62"},
      {127, "OFF", "V63"}, {128, "???", "???"}, {200, "???", "???"}, {255, "???", "???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteName(c.value), c.note) << int(c.value);
    EXPECT_EQ(CommandName(c.value), c.command) << int(c.value);
  }
}

}  // namespace
