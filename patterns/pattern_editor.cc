// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/pattern_editor.h"

#include <cstdint>
#include <string>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "patterns/block.h"
#include "patterns/cell_edit.h"
#include "patterns/chord_entry.h"
#include "patterns/edit_cursor.h"
#include "patterns/editor_history.h"
#include "patterns/editor_keys.h"
#include "patterns/entry_keys.h"
#include "patterns/help.h"
#include "patterns/note_echo.h"
#include "patterns/screen_frame.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "shell/command_key.h"
#include "shell/dispatch.h"
#include "shell/history_keys.h"
#include "shell/start_values.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

constexpr int kFirstGridRow = 5;  // screen row of grid row 0
constexpr int kOctaveColumn = 25, kOctaveRow = 24;

// Channel c's note cell starts at column 7c - 2, its command cell at 7c + 1.
int NoteColumn(int channel) {
  return 7 * channel - 2;
}
int CommandColumn(int channel) {
  return 7 * channel + 1;
}
int CursorScreenRow() {
  return kFirstGridRow + EditCursorRow;
}

void DrawGridRow(int i) {
  const int line = EditTopLine + i;
  GotoXY(2, kFirstGridRow + i);
  TextAttr = i == EditCursorRow ? 0x1F : 0x0F;
  WriteChar(static_cast<char>('0' + line / 10));
  WriteChar(static_cast<char>('0' + line % 10));
  TextAttr = 0x07;
  WriteChar(box::kVertical);
  for (int c = 1; c <= kChannelCount; ++c) {
    TextBackground(IsCellMarked(line, c) ? 1 : 0);
    TextColor(15);
    Write(NoteName(NoteAt(EditPattern, line, c)));
    TextColor(8);
    Write(CommandName(CommandAt(EditPattern, line, c)));
    TextBackground(0);
    if (c < kChannelCount) WriteChar(' ');
  }
}

// The cursor's cells keep their cyan whatever the marking.
void PaintCursorCells(std::uint8_t note_attr, std::uint8_t command_attr) {
  PaintAttr(NoteColumn(EditChannel), CursorScreenRow(), 3, note_attr);
  PaintAttr(CommandColumn(EditChannel), CursorScreenRow(), 3, command_attr);
}

// Reads the digits after a command letter, echoing them in the command cell.
CommandDigits ReadCommandDigits() {
  CommandDigits digits;
  while (digits.end == CommandDigits::End::kNotYet) {
    GotoXY(CommandColumn(EditChannel) + digits.position, CursorScreenRow());
    const auto key = static_cast<std::uint8_t>(UpCase(static_cast<char>(ReadKey())));
    // A hot key acts at once; a screen it asks for comes after the entry.
    if (key == 0) ReadCommandKey();
    const CommandDigits next = NextCommandDigits(digits, key);
    if (next.position > digits.position) {
      WriteChar(static_cast<char>(key));
    } else if (key == kKeyBackspace) {
      GotoXY(CommandColumn(EditChannel) + 1, CursorScreenRow());
      WriteChar(' ');
    }
    digits = next;
  }
  return digits;
}

// SongLength from the notes, and the cursor's cells in their normal colours.
// The new length belongs to the last edit: one undo takes back both.
void LeavePatternEditor() {
  SongLength = SongLengthFromNotes();
  AmendLastSongStep();
  const std::uint8_t note_attr = IsCellMarked(CursorLine(), EditChannel) ? 0x1F : 0x0F;
  PaintCursorCells(note_attr, static_cast<std::uint8_t>(note_attr & ~7));
  HideCursor();
}

// A key read (upper-cased) as the editor acts on it: its own keys, the hot
// keys and the block commands, then the entry of the cursor's column.
void ActOnKey(std::uint8_t key) {
  if (key != 0) {
    ApplyEditorKey(key);
  } else {
    const std::uint8_t scan = ReadCommandKey();
    if (scan == pc::scan::kF1) ShowPatternHelp();
    ApplyEditorScan(scan);
    ApplyBlockKey(scan);
  }
  if (EditColumn == kNoteColumn) {
    EnterNote(static_cast<char>(key));
  } else {
    EnterCommand(static_cast<char>(key));
  }
}

// What the editor plays and enters beyond its keys (ReadInput):
// MIDI notes, releases, the heard notes' time.
struct PlayedInput {
  ChordEntry chord;
  NoteEcho echo;
};

// A MIDI note-on into the note column, as a typed tone key (one step, the
// cursor advanced), or into the chord it joins (the same step).
void EnterMidiNote(PlayedInput& played, const pc::MidiNote& on) {
  const auto note = NoteOfMidi(on.note);
  if (!note || EditColumn != kNoteColumn) return;
  const auto target = played.chord.NoteOn(on, CursorLine(), EditChannel);
  if (!target) return;
  NoteAt(EditPattern, target->line, target->channel) = *note;
  if (target->new_chord) {
    AdvanceEditCursor();
    CommitSongStep();
  } else {
    AmendLastSongStep();
  }
  played.echo.Entered(EditPattern, target->line, target->channel, *note,
                      NoteSource::Midi(on.channel, on.note), !target->new_chord, on.arrived);
}

void ActOnPlayedInput(PlayedInput& played, const pc::InputEvent& input) {
  switch (input.kind) {
    case pc::InputEvent::Kind::kMidi:
      if (input.midi.on) {
        EnterMidiNote(played, input.midi);
      } else {
        played.chord.NoteOff(input.midi);
        played.echo.Released(NoteSource::Midi(input.midi.channel, input.midi.note));
      }
      break;
    case pc::InputEvent::Kind::kKeyUp:
      played.echo.Released(NoteSource::Key(input.key));
      break;
    case pc::InputEvent::Kind::kTimedOut:
      played.echo.TimeUp(NoteEcho::Clock::now());
      break;
    case pc::InputEvent::Kind::kKey:
      break;
  }
}

// A key as the editor has it, and the note it entered heard.
void ActOnTypedKey(PlayedInput& played, std::uint8_t key, const pc::InputEvent& input) {
  played.chord.End();
  if (key == kEchoToggleKey) {
    EchoNotesOn = !EchoNotesOn;
    played.echo.EndAll();
    return;
  }
  const int line = CursorLine(), channel = EditChannel;
  const bool tone = EditColumn == kNoteColumn && ToneSemitone(static_cast<char>(key)) != 0;
  ActOnKey(key);
  CommitSongStep();  // whatever the key changed in the song is one step
  // A held key's repeat enters its note again, as ever, and
  // strikes it again: the release ends it.
  if (tone)
    played.echo.Entered(EditPattern, line, channel, NoteAt(EditPattern, line, channel),
                        NoteSource::Key(input.key), false, NoteEcho::Clock::now());
}

}  // namespace

void DrawPatternEditorFrame() {
  EditorLayout = 1;
  ClearWorkArea();
  PutText(1, 2,
          FrameLine("\xDA\xC4\xC4\xC2", 22, "[Pattern Edittor:]") +
              FrameLine("", 22, "\xC2\xC4[Outputs:]\xC4\xBF"));
  PutColumn(1, 3, 21, box::kVertical);
  PutColumn(67, 3, 21, box::kVertical);
  PutColumn(80, 3, 21, box::kVertical);
  PutText(4, 3, "\xB3");
  PutText(1, 4, FrameLine("\xC3\xC4\xC4\xC5", 62, "\xB4"));
  PutText(67, 12, "\xC3\xC4[Voices:]\xC4\xB4");
  PutText(1, 22, FrameLine("\xC0\xC4\xC4\xC1", 62, "\xC1") + FrameLine("", 12, "\xD9"));
  // The meters' colours: the glyphs the tick writes take them.
  for (int y = 4; y <= 9; ++y) {
    TextAttr = y <= 5 ? 0x04 : 0x02;
    PutText(69, y, RepeatChar(' ', 9));
  }
  TextAttr = 0x0F;
  PutText(69, 10, "\x80\x81\x82\x83\x84\x85\x86\x87\x88");  // the small digits 1..9
  PutText(2, 3, "Ln");
  PutText(5, 3, " Chn1   Chn2   Chn3   Chn4   Chn5   Chn6   Chn7   Chn8   Chn9");
  MetersOn = 1;
  VoicesViewOn = 1;
}

void DrawPatternGrid() {
  TextAttr = 0x0F;
  GotoXY(kOctaveColumn, kOctaveRow);
  WriteChar(static_cast<char>('0' + EditOctave));
  HideCursor();
  for (int i = 0; i < kGridRows; ++i)
    DrawGridRow(i);
  PaintCursorCells(0x3F, 0x38);
  GotoXY(EditColumn == kNoteColumn ? NoteColumn(EditChannel) : CommandColumn(EditChannel),
         CursorScreenRow());
  ShowCursor();
}

void EnterCommand(char key) {
  TextAttr = 0x38;
  const int index = CommandKeyIndex(key);
  if (index < 0) return;
  if (index == 0) {
    CommandAt(EditPattern, CursorLine(), EditChannel) = 0;
    AdvanceEditCursor();
    return;
  }
  // The grid drawing left the cursor on the command cell's first character.
  WriteChar(key);
  Write("  ");
  const CommandDigits digits = ReadCommandDigits();
  if (digits.end != CommandDigits::End::kAccepted) return;
  const auto command = CommandForValue(index, digits.value);
  if (!command) return;
  CommandAt(EditPattern, CursorLine(), EditChannel) = *command;
  AdvanceEditCursor();
}

void RunPatternEditor() {
  DrawPatternEditorFrame();
  PlayedInput played;
  for (;;) {
    DrawPatternGrid();
    const pc::InputEvent input = pc::ReadInput(played.echo.Deadline());
    if (input.kind != pc::InputEvent::Kind::kKey) {
      ActOnPlayedInput(played, input);
      continue;
    }
    auto key = static_cast<std::uint8_t>(UpCase(static_cast<char>(input.byte)));
    // The editor's own keys give the history keys' two codes no meaning.
    if (IsHistoryKey(key)) {
      played.chord.End();
      ApplyEditorHistoryKey(key);
    } else {
      ActOnTypedKey(played, key, input);
    }
    if (NextScreen == kPatternEditorScreen) NextScreen = kNoScreen;
    if (key == kKeyEsc || NextScreen != kNoScreen) break;
  }
  played.echo.EndAll();
  LeavePatternEditor();
}
