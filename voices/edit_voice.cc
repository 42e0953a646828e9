// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/edit_voice.h"

#include <cstdint>
#include <string>

#include "engine/song.h"
#include "engine/song_history.h"
#include "patterns/entry_keys.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/dispatch.h"
#include "shell/history_keys.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/edit_line.h"
#include "tui/screen_tools.h"
#include "tui/text_helpers.h"
#include "tui/window_stack.h"
#include "voices/audition.h"
#include "voices/frame_chars.h"
#include "voices/voice_fields.h"

namespace {

constexpr std::uint8_t kFrameAttr = 27;      // light cyan on blue
constexpr std::uint8_t kValueAttr = 30;      // yellow on blue
constexpr std::uint8_t kHighlightAttr = 48;  // black on cyan

constexpr std::uint8_t kNameWidth = 10;
constexpr std::uint8_t kNameColumn = 15;  // window columns of the outer box
constexpr std::uint8_t kNameRow = 2;

struct VoiceEditor {
  VoiceRecord WorkVoice = Silence;
  int slot = -1;  // the song voice edited, or -1 for #F3's scratch voice
  int field = kNameField;
  int op = 1;
  std::uint8_t name_cursor = 255;  // after the last character
  Audition audition;
};

// A key as the editor acts on it: a scan code (extended) or a plain code,
// the name field's EditLine results 1..4 among the plain ones.
struct EditorKey {
  bool extended;
  std::uint8_t code;
};

// "Instrument number: 007" for song voice 7; 000 for #F3's scratch voice.
std::string Title(int number) {
  const std::string digits = std::to_string(number);
  return "Instrument number: " + std::string(3 - digits.size(), '0') + digits;
}

void DrawFrame(int number) {
  DrawBox(10, 3, 59, 17, kFrameAttr, Title(number));
  for (int k = 0; k <= 1; ++k) {
    DrawBox(10 + 30 * k, 7, 29, 13, kFrameAttr, "Operator " + std::to_string(k + 1) + ":");
    Window(12 + 30 * k, 8, 80, 25);
    for (int field = kFirstOperatorField; field <= kWaveFormField; ++field)
      WriteLn(FieldOf(field).label);
  }
  Window(10, 3, 80, 25);
  TextAttr = kFrameAttr;
  GotoXY(1, 2);
  WriteLn(FieldOf(kNameField).label);
  WriteLn(FieldOf(kAlgorithmField).label);
  WriteLn(FieldOf(kFeedbackField).label);
  // The operator boxes' top and bottom borders meet the outer frame.
  const auto put = [](int x, int y, char c) {
    GotoXY(x, y);
    WriteChar(c);
  };
  put(1, 5, box::kTeeRight);
  put(31, 5, box::kTeeDown);
  put(61, 5, box::kTeeLeft);
  put(31, 19, box::kTeeUp);
}

void DrawValues(const VoiceRecord& voice) {
  TextAttr = kValueAttr;
  GotoXY(kNameColumn, kNameRow);
  Write(voice.name.view());
  GotoXY(kNameColumn, 3);
  Write(FieldText(voice, kAlgorithmField, 1));
  GotoXY(kNameColumn, 4);
  Write(FieldText(voice, kFeedbackField, 1));
  Window(32, 8, 80, 25);
  ShowOperator(voice, 1);
  Window(62, 8, 80, 25);
  ShowOperator(voice, 2);
  Window(10, 3, 80, 25);
}

void PaintField(const VoiceEditor& e, std::uint8_t attr) {
  const int width = FieldOf(e.field).highlight_width;
  if (e.field <= kFeedbackField) {
    PaintAttr(kNameColumn, e.field + 1, width, attr);
    return;
  }
  const int column = 30 * e.op - 7;
  PaintAttr(column, e.field + 2, width, attr);
  if (e.field == kWaveFormField) PaintAttr(column, e.field + 3, width, attr);
}

EditorKey EditName(VoiceEditor& e) {
  pc::PString<kNameWidth> name(TrimRight(e.WorkVoice.name.view()));
  EditLineResult result = EditLineResult::kNone;
  EditLine(name, e.name_cursor, kNameColumn, kNameRow, kNameWidth, kHighlightAttr, result);
  // Always ten characters: a name deleted to nothing is ten blanks.
  e.WorkVoice.name = (name.str() + std::string(kNameWidth, ' ')).substr(0, kNameWidth);
  return {false, static_cast<std::uint8_t>(result)};
}

EditorKey GetKey(VoiceEditor& e) {
  if (e.field == kNameField) return EditName(e);
  const std::uint8_t key = static_cast<std::uint8_t>(UpCase(static_cast<char>(ReadKey())));
  if (key == 0) return {true, ReadCommandKey()};
  return {false, key};
}

void Step(VoiceEditor& e, bool up) {
  if (e.field == kNameField) return;
  const VoiceField& f = FieldOf(e.field);
  std::uint8_t& byte = FieldByte(e.WorkVoice, e.field, e.op);
  byte = StepField(byte, f.mask, up ? f.up_step : f.down_step);
}

// Acts on a key; true to leave.
bool ActOnKey(VoiceEditor& e, EditorKey key) {
  if (key.extended) {
    switch (key.code) {
      case pc::scan::kUp:
        if (e.field > kNameField) --e.field;
        break;
      case pc::scan::kDown:
        e.field = e.field == kWaveFormField ? kNameField : e.field + 1;
        break;
      case pc::scan::kLeft:
        e.op = 1;
        break;
      case pc::scan::kRight:
        e.op = 2;
        break;
      case pc::scan::kPgUp:
        Step(e, true);
        break;
      case pc::scan::kPgDn:
        Step(e, false);
        break;
      default:
        break;
    }
    if (IsPlaybackKey(key.code)) HandChannelsToPlayer(e.audition);
    return false;
  }
  switch (key.code) {
    case static_cast<std::uint8_t>(EditLineResult::kUp):
      e.field = kWaveFormField;
      break;
    case static_cast<std::uint8_t>(EditLineResult::kDown):
      e.field = kAlgorithmField;
      break;
    case static_cast<std::uint8_t>(EditLineResult::kEscape):
    case 27:
      return true;
    case 9:  // Tab
      e.op = 3 - e.op;
      break;
    case kUndoKey:
    case kRedoKey:
      // The song's history. On a song voice the visit so far is the last
      // change: it is stored as its step first, so that Ctrl-Z takes back
      // the visit whole, and the work voice then shows the slot as the
      // history left it (leaving would otherwise store the old work voice
      // over what was undone). The scratch voice is no part of the song.
      if (e.slot >= 0) ReplaceSongVoice(e.slot, e.WorkVoice);
      ApplyHistoryKey(key.code);
      if (e.slot >= 0) e.WorkVoice = SongVoices.at(static_cast<std::size_t>(e.slot));
      break;
    case kAuditionKey:
      ToggleAudition(e.audition, e.WorkVoice);
      break;
    default:
      // A tone key changes the note being heard; Enter (4) and every other
      // key: nothing.
      if (const std::uint8_t semitone = ToneSemitone(static_cast<char>(key.code))) {
        AuditionToneKey(e.audition, e.WorkVoice, semitone);
      }
      break;
  }
  return false;
}

// The screen, on song voice `slot` (-1: a scratch voice that starts as
// Silence); the work voice as it is when the screen closes.
VoiceRecord RunVoiceEditor(int slot) {
  VoiceEditor e;
  e.slot = slot;
  e.WorkVoice = slot >= 0 ? SongVoices.at(static_cast<std::size_t>(slot)) : Silence;
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  DrawFrame(slot >= 0 ? slot : 0);
  bool leave = false;
  do {
    DrawValues(e.WorkVoice);
    if (e.field != kNameField) PaintField(e, kHighlightAttr);
    const EditorKey key = GetKey(e);
    PaintField(e, kFrameAttr);
    const auto registers = e.WorkVoice.registers;
    leave = ActOnKey(e, key);
    // A changed field is heard at once.
    if (e.WorkVoice.registers != registers) ReplayAudition(e.audition, e.WorkVoice);
    // Started with this screen's own code: #F3 here does nothing.
    if (NextScreen == kVoiceEditorScreen) NextScreen = kNoScreen;
  } while (!leave && NextScreen == kNoScreen);
  EndAudition(e.audition, e.WorkVoice);
  PopWindow();
  return e.WorkVoice;
}

}  // namespace

void EditVoice() {
  RunVoiceEditor(-1);
}

void EditSongVoice(int slot) {
  ReplaceSongVoice(slot, RunVoiceEditor(slot));
}
