// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program looks for its data, ST.BNK and DEMO.QVM (DESIGN.md
// section 8), and the help's lines that say so.
#pragma once

#include <string>
#include <vector>

#include "formats/voice_bank.h"

namespace app {

// The directories that may hold the data, besides the current directory.
struct DataDirectories {
  std::string exe_dir;        // the executable's own, symlinks resolved; empty when unknown
  std::string data_from_bin;  // an install's data directory, relative to its bin/
  std::string data_dir;       // the data directory configured at build time
};

// This executable's: /proc/self/exe, and the install's layout as built.
DataDirectories ProgramDataDirectories();

// The directories in the order they are searched after the current
// directory, each once: beside the executable (a build tree), the data
// directory beside the executable's bin/ (an install under any prefix, a
// DESTDIR staging, a moved tree), the configured data directory.
std::vector<std::string> DataPlaces(const DataDirectories& dirs);

// The places of ST.BNK: --bank FILE alone when given; otherwise ST.BNK in
// the current directory (a DOS name), then in each of DataPlaces.
VoiceBankSearch BankSearchFor(const std::string& bank_file, const DataDirectories& dirs);
// With this executable's directories: where the editor looks, and `bank
// list` without a bank.
VoiceBankSearch EditorBankSearch(const std::string& bank_file);

// The help's lines on the bank's places, in order, and on where the demo
// song is (the first of DataPlaces that holds DEMO.QVM, if any).
std::string DataPlacesHelp(const DataDirectories& dirs);

}  // namespace app
