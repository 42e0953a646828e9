// Fills in what the shell reaches through hooks: the screens of the
// subsystems above it, the help, and where the voice bank is looked for.
#pragma once

#include <string>

#include "app/options.h"
#include "formats/voice_bank.h"

namespace app {

// The places of ST.BNK (DESIGN.md section 8): --bank FILE alone when given;
// otherwise the current directory, beside the executable (exe_dir), the
// installed data directory (data_dir).
VoiceBankSearch BankSearchFor(const std::string& bank_file, const std::string& exe_dir,
                              const std::string& data_dir);

// BankSearchFor with this executable's directory and the installed data
// directory: where the editor looks, and `bank list` without a bank.
VoiceBankSearch EditorBankSearch(const std::string& bank_file);

// Sets every hook: the shell's screen entries, the tick's live-display hook
// and the voice bank's places.
void WireProgram(const EditorOptions& options);

}  // namespace app
