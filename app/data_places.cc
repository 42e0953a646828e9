// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/data_places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/cp437.h"

namespace app {
namespace fs = std::filesystem;

DataDirectories ProgramDataDirectories() {
  std::error_code error;
  // The kernel's link names the file it runs, with every symlink resolved.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return {error ? std::string() : exe.parent_path().string(), QM_DATA_FROM_BIN, QM_DATA_DIR};
}

std::vector<std::string> DataPlaces(const DataDirectories& dirs) {
  std::vector<std::string> places;
  auto add = [&](const fs::path& dir) {
    const std::string normal = dir.lexically_normal().string();
    if (!dir.empty() && std::find(places.begin(), places.end(), normal) == places.end())
      places.push_back(normal);
  };
  if (!dirs.exe_dir.empty()) {
    add(dirs.exe_dir);
    if (!dirs.data_from_bin.empty()) add(fs::path(dirs.exe_dir) / dirs.data_from_bin);
  }
  add(dirs.data_dir);
  return places;
}

VoiceBankSearch BankSearchFor(const std::string& bank_file, const DataDirectories& dirs) {
  VoiceBankSearch search;
  if (!bank_file.empty()) {
    search.places = {{bank_file, true}};
    search.shown_name = pc::Utf8ToCp437(bank_file);
    return search;
  }
  search.places = {{"ST.BNK", false}};
  for (const std::string& dir : DataPlaces(dirs))
    search.places.push_back({(fs::path(dir) / "ST.BNK").string(), true});
  return search;
}

VoiceBankSearch EditorBankSearch(const std::string& bank_file) {
  return BankSearchFor(bank_file, ProgramDataDirectories());
}

std::string DataPlacesHelp(const DataDirectories& dirs) {
  std::string text =
      "\n"
      "Files:\n"
      "  ST.BNK           the voice bank, read from the first of these that exists\n"
      "                   (--bank FILE reads FILE instead):\n"
      "                     ST.BNK in the current directory\n";
  for (const std::string& dir : DataPlaces(dirs))
    text += "                     " + (fs::path(dir) / "ST.BNK").string() + "\n";
  for (const std::string& dir : DataPlaces(dirs)) {
    const fs::path demo = fs::path(dir) / "DEMO.QVM";
    std::error_code error;
    if (!fs::is_regular_file(demo, error)) continue;
    text += "  DEMO.QVM         the demo song, " + demo.string() +
            "\n"
            "                   (copy it where you keep your songs: quavermill DEMO)\n";
    break;
  }
  return text;
}

}  // namespace app
