// Writes ST.BNK from the voice table: 200 records of 20 bytes, each the
// voice's name padded to 10 characters, its nine register bytes and one
// unused zero byte. A malformed table writes nothing and fails the build
// with the table's line and fault.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/bank_table.h"

namespace {

bool ReadText(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

// Written beside the target and renamed over it, so that a failed write
// never leaves half a bank.
bool WriteBank(const bank::Table& table, const std::string& path) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (const bank::TableVoice& voice : table.voices) {
      out.write(voice.name.data(), static_cast<std::streamsize>(bank::kNameLength));
      out.write(reinterpret_cast<const char*>(voice.registers.data()),
                static_cast<std::streamsize>(voice.registers.size()));
      out.put('\0');
    }
    out.close();
    if (!out) {
      std::filesystem::remove(partial);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) std::filesystem::remove(partial);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TABLE OUT.BNK\n", argv[0]);
    return 2;
  }
  std::string text;
  if (!ReadText(argv[1], &text)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  const bank::Table table = bank::ParseTable(text);
  if (!table.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], table.error.c_str());
    return 1;
  }
  if (!WriteBank(table, argv[2])) {
    std::fprintf(stderr, "%s: write failed\n", argv[2]);
    return 1;
  }
  return 0;
}
