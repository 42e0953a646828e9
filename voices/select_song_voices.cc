// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/select_song_voices.h"

#include <cstdint>
#include <string>

#include "engine/song.h"
#include "engine/song_history.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/dispatch.h"
#include "shell/history_keys.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/text_helpers.h"
#include "tui/window_stack.h"
#include "voices/choose_bank_voice.h"
#include "voices/edit_voice.h"
#include "voices/frame_chars.h"
#include "voices/voice_files.h"

namespace {

constexpr std::uint8_t kFrameAttr = 27;      // light cyan on blue
constexpr std::uint8_t kHeaderAttr = 30;     // yellow on blue
constexpr std::uint8_t kHighlightAttr = 48;  // black on cyan

constexpr int kListRows = 14;
constexpr int kLastTop = kSongVoiceCount - kListRows;  // 18
constexpr int kFirstListRow = 3;                       // window row of list row 0
constexpr int kRowCells = 57;                          // columns 2..58

std::string Dashes(int n) {
  return RepeatChar(box::kHorizontal, n);
}

void DrawFrame() {
  Window(12, 4, 80, 25);
  TextAttr = kFrameAttr;
  const char v = box::kVertical;
  WriteLn(box::kTopLeft + Dashes(2) + box::kTeeDown + Dashes(10) + box::kTeeDown + Dashes(2) +
          box::kTeeDown + Dashes(1) + "[Instrument selector:]" + Dashes(17) + box::kTopRight);
  WriteLn(v + std::string("Nr") + v + "   Name   " + v + "Vl" + v +
          "             Register values            " + v);
  const std::string empty = v + std::string(2, ' ') + v + std::string(10, ' ') + v +
                            std::string(2, ' ') + v + std::string(40, ' ') + v;
  for (int row = 0; row < kListRows; ++row)
    WriteLn(empty);
  WriteLn(box::kBottomLeft + Dashes(2) + box::kTeeUp + Dashes(10) + box::kTeeUp + Dashes(2) +
          box::kTeeUp + Dashes(40) + box::kBottomRight);
  // The header cells; the frame stays as it is.
  PaintAttr(2, 2, 2, kHeaderAttr);
  PaintAttr(5, 2, 10, kHeaderAttr);
  PaintAttr(16, 2, 2, kHeaderAttr);
  PaintAttr(19, 2, 40, kHeaderAttr);
}

void DrawRow(int r, int i) {
  const VoiceRecord& voice = SongVoices[static_cast<std::size_t>(i)];
  GotoXY(2, r + kFirstListRow);
  Write((i < 10 ? " " : "") + std::to_string(i));
  GotoXY(5, r + kFirstListRow);
  // Padded to the column's width: a loaded file may hold a shorter name,
  // which must not leave the end of the name drawn before it on the row.
  Write(voice.name.str() + std::string(10 - voice.name.size(), ' '));
  GotoXY(20, r + kFirstListRow);
  std::string bytes;
  for (std::uint8_t b : voice.registers)
    bytes += HexByte(b) + " ";
  Write(bytes);
}

struct SelectorPosition {
  int top = 0;  // the slot on the first list row, 0..18
  int row = 0;  // the highlighted list row, 0..13
};

// Keys this screen had no use for before: Alt-E edits the highlighted
// song voice in the voice editor, Alt-I imports a voice file into it, Alt-S
// saves it as an SBI file.
constexpr std::uint8_t kAltE = 0x12, kAltI = 0x17, kAltS = 0x1F;

void ActOnScan(SelectorPosition& p, std::uint8_t scan) {
  const int slot = p.top + p.row;
  switch (scan) {
    case kAltE:
      EditSongVoice(slot);
      break;
    case kAltI:
      ImportSongVoice(slot);
      break;
    case kAltS:
      ExportSongVoice(slot);
      break;
    case pc::scan::kUp:
      if (p.row > 0) {
        --p.row;
      } else if (p.top > 0) {
        --p.top;
      }
      break;
    case pc::scan::kDown:
      if (p.row < kListRows - 1) {
        ++p.row;
      } else if (p.top < kLastTop) {
        ++p.top;
      }
      break;
    default:
      break;
  }
}

// After an undo or redo the list shows the song voice that changed, scrolled
// as little as that takes.
void ShowSlot(SelectorPosition& p, int slot) {
  if (slot < p.top) p.top = slot;
  if (slot > p.top + kListRows - 1) p.top = slot - (kListRows - 1);
  p.row = slot - p.top;
}

}  // namespace

void SelectSongVoices() {
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  DrawFrame();
  SelectorPosition p;
  std::uint8_t key = 0;
  do {
    TextAttr = kFrameAttr;
    for (int r = 0; r < kListRows; ++r)
      DrawRow(r, p.top + r);
    PaintAttr(2, p.row + kFirstListRow, kRowCells, kHighlightAttr);
    key = ReadKey();
    PaintAttr(2, p.row + kFirstListRow, kRowCells, kFrameAttr);
    if (key == 0) {
      // The hot keys act: playback at once, another screen by leaving.
      ActOnScan(p, ReadCommandKey());
    } else if (key == 13) {
      const std::uint8_t b = ChooseBankVoice();
      if (b > 0) ReplaceSongVoice(p.top + p.row, BankVoices[b]);
    } else if (const auto change = ApplyHistoryKey(key); change && change->voice) {
      ShowSlot(p, *change->voice);
    }
    // Started with this screen's own code: F3 here does nothing.
    if (NextScreen == kVoiceSelectorScreen) NextScreen = kNoScreen;
  } while (key != 27 && NextScreen == kNoScreen);
  PopWindow();
}
