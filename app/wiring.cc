#include "app/wiring.h"

#include <filesystem>
#include <system_error>

#include "app/rescue.h"
#include "engine/timer_tick.h"
#include "files/command_line_song.h"
#include "files/saved_song.h"
#include "files/song_dialogs.h"
#include "patterns/help.h"
#include "patterns/live_displays.h"
#include "patterns/pattern_editor.h"
#include "patterns/trace_mode.h"
#include "platform/cp437.h"
#include "shell/screen_entries.h"
#include "voices/edit_song_info.h"
#include "voices/edit_voice.h"
#include "voices/select_song_voices.h"
#include "voices/test_voices.h"

namespace app {
namespace {

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string();
}

}  // namespace

VoiceBankSearch BankSearchFor(const std::string& bank_file, const std::string& exe_dir,
                              const std::string& data_dir) {
  VoiceBankSearch search;
  if (!bank_file.empty()) {
    search.places = {{bank_file, true}};
    search.shown_name = pc::Utf8ToCp437(bank_file);
    return search;
  }
  search.places = {{"ST.BNK", false}};
  if (!exe_dir.empty()) search.places.push_back({exe_dir + "/ST.BNK", true});
  if (!data_dir.empty()) search.places.push_back({data_dir + "/ST.BNK", true});
  return search;
}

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
  SetVoiceBankSearch(BankSearchFor(options.bank_file, ExecutableDirectory(), QM_DATA_DIR));
  // A stop from outside: the song now against the song as last saved.
  SetRescueHooks({[] { return SongBytesAsEdited(); }, &SongChangedSinceSaved});
}

}  // namespace app
