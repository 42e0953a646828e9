#include "app/wiring.h"

#include <filesystem>
#include <system_error>

#include "files/command_line_song.h"
#include "files/song_dialogs.h"
#include "patterns/help.h"
#include "platform/cp437.h"
#include "shell/screen_entries.h"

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
  screens.ShowHelp = ShowHelp;
  screens.LoadSongDialog = LoadSongDialog;
  screens.SaveSongDialog = SaveSongDialog;
  screens.ImportMusDialog = ImportMusDialog;
  screens.LoadCommandLineSong = LoadCommandLineSong;
  SetScreenEntries(screens);
  SetVoiceBankSearch(BankSearchFor(options.bank_file, ExecutableDirectory(), QM_DATA_DIR));
}

}  // namespace app
