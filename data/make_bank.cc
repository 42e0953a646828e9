// SPDX-License-Identifier: GPL-2.0-or-later
// Writes ST.BNK from the voice table: 200 records of 20 bytes, each the
// voice's name padded to 10 characters, its nine register bytes and one
// unused zero byte. A malformed table writes nothing and fails the build
// with the table's line and fault.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/bank_table.h"
#include "data/build_files.h"

namespace {

// The records, in the table's order.
std::vector<std::uint8_t> BankBytes(const bank::Table& table) {
  std::vector<std::uint8_t> bytes;
  for (const bank::TableVoice& voice : table.voices) {
    bytes.insert(bytes.end(), voice.name.begin(),
                 voice.name.begin() + static_cast<std::ptrdiff_t>(bank::kNameLength));
    bytes.insert(bytes.end(), voice.registers.begin(), voice.registers.end());
    bytes.push_back(0);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TABLE OUT.BNK\n", argv[0]);
    return 2;
  }
  std::string text;
  if (!ReadWholeFile(argv[1], &text)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  const bank::Table table = bank::ParseTable(text);
  if (!table.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], table.error.c_str());
    return 1;
  }
  if (!WriteWholeFile(argv[2], BankBytes(table))) {
    std::fprintf(stderr, "%s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
