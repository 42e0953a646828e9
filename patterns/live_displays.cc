// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/live_displays.h"

#include <algorithm>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

constexpr int kMeterCells = 6;
constexpr int kLoudestLevel = 12;
constexpr int kMeterTopRow = 4;
constexpr int kMeterLabelRow = 10;
constexpr int kFirstVoiceRow = 13;  // channel c on row 12 + c

constexpr MeterGlyphTable MakeMeterGlyphs(char full, char half) {
  MeterGlyphTable table{};
  for (int k = 0; k <= kLoudestLevel; ++k) {
    pc::PString<6>& cells = table[static_cast<std::size_t>(k)];
    cells.len = kMeterCells;
    for (int i = 0; i < kMeterCells; ++i) {
      const int from_bottom = kMeterCells - 1 - i;
      char cell = ' ';
      if (from_bottom < k / 2) {
        cell = full;
      } else if (from_bottom == k / 2 && k % 2 == 1) {
        cell = half;
      }
      cells.chars[static_cast<std::size_t>(i)] = cell;
    }
  }
  return table;
}

// The columns of the two layouts.
struct Layout {
  int meter_column;  // channel c's meter and label: meter_column + step * c
  int meter_step;
  int name_column;  // the ten name characters
  bool registers;   // the 13 register bytes after the name
  const MeterGlyphTable* glyphs;
};
constexpr Layout kTraceLayout = {50, 2, 42, true, &TraceMeterGlyphs};
constexpr Layout kEditorLayout = {68, 1, 69, false, &EditorMeterGlyphs};
constexpr int kTraceRegisterColumn = 53;  // register k at 51 + 2k

const Layout& CurrentLayout() {
  return EditorLayout == 1 ? kEditorLayout : kTraceLayout;
}

void PutChar(int x, int y, char c) {
  const int offset = pc::CellOffsetInMemory(x, y);
  if (offset >= 0)
    pc::ScreenMemory()[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(c);
}

void PutAttr(int x, int y, std::uint8_t attr) {
  const int offset = pc::CellOffsetInMemory(x, y);
  if (offset >= 0) pc::ScreenMemory()[static_cast<std::size_t>(offset) + 1] = attr;
}

void WriteTwoDigits(int value) {
  WriteChar(static_cast<char>('0' + value / 10));
  WriteChar(static_cast<char>('0' + value % 10));
}

}  // namespace

constexpr MeterGlyphTable TraceMeterGlyphs = MakeMeterGlyphs(box::kFullBlock, box::kLowerHalf);
constexpr MeterGlyphTable EditorMeterGlyphs = MakeMeterGlyphs('\x8A', '\x89');

void ShowTraceLines(std::uint8_t x, std::uint8_t y, std::uint8_t count) {
  const int shown = std::min<int>(count, kLinesPerPattern);
  TextAttr = 0x0F;
  int first = PlayLine > shown / 2 ? PlayLine - shown / 2 : 0;
  first = std::min(first, kLinesPerPattern - shown);
  for (int i = 0; i < shown; ++i) {
    const int line = first + i;
    GotoXY(x, y + i);
    if (line == PlayLine) TextBackground(4);
    WriteTwoDigits(line);
    TextColor(7);
    WriteChar(box::kVertical);
    TextColor(15);
    for (int c = 1; c <= kChannelCount; ++c) {
      Write(NoteName(NoteAt(PlayPattern, line, c)));
      if (c < kChannelCount) WriteChar(' ');
    }
    TextBackground(0);
  }
}

void ShowVoiceRegisters() {
  const Layout& layout = CurrentLayout();
  for (int c = 1; c <= kChannelCount; ++c) {
    const VoiceRecord& voice = ChannelVoices[static_cast<std::size_t>(c)];
    const int row = kFirstVoiceRow + c - 1;
    for (std::size_t i = 0; i < voice.name.chars.size(); ++i)
      PutChar(layout.name_column + static_cast<int>(i), row, voice.name.chars[i]);
    if (!layout.registers) continue;
    for (int k = 1; k <= kVoiceRegisterCount; ++k)
      PutHex2(kTraceRegisterColumn + 2 * (k - 1), row, voice.Reg(k));
  }
}

void ShowLevelMeters() {
  const Layout& layout = CurrentLayout();
  for (int c = 1; c <= kChannelCount; ++c) {
    const auto channel = static_cast<std::size_t>(c);
    // The player keeps a level at 12 or below; a stray byte shows as full.
    const int level = std::min<int>(VuLevel[channel], kLoudestLevel);
    const pc::PString<6>& cells = (*layout.glyphs)[static_cast<std::size_t>(level)];
    const int column = layout.meter_column + layout.meter_step * c;
    for (int i = 0; i < kMeterCells; ++i)
      PutChar(column, kMeterTopRow + i, cells.chars[static_cast<std::size_t>(i)]);
    PutAttr(column, kMeterLabelRow, static_cast<std::uint8_t>((ChannelOn[channel] & 7) | 8));
  }
}

void ShowLiveDisplays() {
  if (MetersOn == 1) ShowLevelMeters();
  if (VoicesViewOn == 1) ShowVoiceRegisters();
  if (TraceOn == 1) ShowTraceLines(2, 5, 17);
}
