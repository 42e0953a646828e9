// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/wiring.h"

#include "app/data_places.h"
#include "app/rescue.h"
#include "engine/timer_tick.h"
#include "files/command_line_song.h"
#include "files/saved_song.h"
#include "files/song_dialogs.h"
#include "patterns/help.h"
#include "patterns/live_displays.h"
#include "patterns/note_echo.h"
#include "patterns/pattern_editor.h"
#include "patterns/trace_mode.h"
#include "shell/screen_entries.h"
#include "voices/edit_song_info.h"
#include "voices/edit_voice.h"
#include "voices/select_song_voices.h"
#include "voices/test_voices.h"

namespace app {

void WireProgram(const EditorOptions& options) {
  ScreenEntries screens;
  screens.RunPatternEditor = RunPatternEditor;        // NextScreen 2
  screens.SelectSongVoices = SelectSongVoices;        // NextScreen 3
  screens.EditSongInfo = EditSongInfo;                // NextScreen 4
  screens.RunTraceMode = RunTraceMode;                // NextScreen 7
  screens.LoadSongDialog = LoadSongDialog;            // NextScreen 9
  screens.SaveSongDialog = SaveSongDialog;            // NextScreen 10
  screens.EditVoice = EditVoice;                      // NextScreen 13
  screens.ImportMusDialog = ImportMusDialog;          // the File menu's "Load .MUS song"
  screens.TestVoices = TestVoices;                    // the Editting menu's "Choose & Test"
  screens.ShowHelp = ShowHelp;                        // F1 in the menu and the device dialog
  screens.LoadCommandLineSong = LoadCommandLineSong;  // start-up's song from the command line
  SetScreenEntries(screens);
  // Step 4 of the tick: the meters, the voice view and the trace lines.
  SetLiveDisplayHook(ShowLiveDisplays);
  SetVoiceBankSearch(EditorBankSearch(options.bank_file));
  // What the command line asks of the notes played and typed.
  MidiVelocityScales = options.midi_velocity;
  EchoNotesOn = options.echo_notes;
  // A stop from outside: the song now against the song as last saved.
  SetRescueHooks({[] { return SongBytesAsEdited(); }, &SongChangedSinceSaved});
}

}  // namespace app
