// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/bank_error_box.h"

#include <vector>

#include "tui/error_box.h"

void ShowBankErrorBox(const std::string& name, const BankFailure& failure) {
  std::vector<std::string> lines;
  if (failure.missing) {
    lines.push_back(NamedLine(" Could not find ", name, "!"));
  } else {
    lines.push_back(NamedLine(" Could not load ", name, ":"));
    const std::vector<std::string> reason = ReasonLines(failure.reason);
    lines.insert(lines.end(), reason.begin(), reason.end());
  }
  DrawErrorBox(lines, " Press any key to abort...");
}
