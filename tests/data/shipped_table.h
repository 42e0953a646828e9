// SPDX-License-Identifier: GPL-2.0-or-later
// The table in data/voice_bank.txt, read once.
#pragma once

#include <fstream>
#include <sstream>

#include "data/bank_table.h"

namespace bank_test {

inline const bank::Table& ShippedTable() {
  static const bank::Table table = [] {
    std::ifstream in(QM_VOICE_TABLE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return bank::ParseTable(text.str());
  }();
  return table;
}

}  // namespace bank_test
