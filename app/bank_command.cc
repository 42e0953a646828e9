// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/bank_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_places.h"
#include "formats/ibk_file.h"
#include "formats/sbi_file.h"
#include "formats/voice_bank.h"
#include "formats/voice_file.h"
#include "platform/byte_cursor.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "render/input_file.h"
#include "render/output_file.h"
#include "render/partial_files.h"
#include "render/render_error.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: quavermill bank list [BANK]\n"
    "       quavermill bank import BANK N FILE.sbi | FILE.ibk:K | FILE.ibk\n"
    "       quavermill bank export BANK N -o FILE.sbi\n"
    "N is a voice of the bank, 1..200; K an instrument of the IBK file, 1..128;\n"
    "a whole IBK file fills voices N..N+127.\n";

// Ends the command with its one line on standard error.
struct CommandFailure {
  int code;
  std::string message;
};

[[noreturn]] void Fail(const std::string& message) {
  throw CommandFailure{kFailed, message};
}
[[noreturn]] void Usage(const std::string& message) {
  throw CommandFailure{kUsage, message + " (quavermill bank --help)"};
}

// A whole number in decimal digits; nullopt for anything else.
std::optional<long> Number(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

int VoiceNumber(const std::string& text) {
  const std::optional<long> n = Number(text);
  if (!n) Usage("the voice number must be a number, not \"" + text + "\"");
  if (*n < 1 || *n > kBankVoiceCount) Fail("voice " + text + " is outside 1..200");
  return static_cast<int>(*n);
}

std::string ShownName(const VoiceRecord& voice) {
  std::string name = pc::Cp437ToUtf8(voice.name.view());
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  return "\"" + name + "\"";
}

struct Bank {
  std::string path;
  std::vector<std::uint8_t> bytes;  // kBankFileBytes
  dev_t device = 0;
  ino_t inode = 0;

  std::span<std::uint8_t, kBankRecordBytes> Record(int n) {
    return std::span(bytes).subspan((n - 1) * kBankRecordBytes).first<kBankRecordBytes>();
  }
  VoiceRecord Voice(int n) const {
    pc::ByteCursor cursor{std::span<const std::uint8_t>(bytes).subspan((n - 1) * kBankRecordBytes)};
    return ReadBankRecord(cursor);
  }
};

Bank ReadBank(const std::string& path) {
  const render::InputFile file(path);
  if (file.size() != kBankFileBytes) {
    Fail(path + ": not a voice bank: it has " + std::to_string(file.size()) +
         " bytes, a bank 4000 (200 voices of 20)");
  }
  return {path, file.ReadPrefix(kBankFileBytes), file.device(), file.inode()};
}

// The first ST.BNK of the places the editor looks in.
std::string DefaultBank() {
  for (const BankPlace& place : app::EditorBankSearch("").places) {
    const std::string path = place.host_path ? place.name : pc::ResolveHostPath(place.name);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return path;
  }
  Fail("no ST.BNK in the current directory, beside the program or in the data directory");
}

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  render::OutputFile out(path);
  out.Write(bytes);
  out.Commit();
}

int List(const std::vector<std::string>& args) {
  if (args.size() > 2) Usage("list takes one bank at most");
  const Bank bank = ReadBank(args.size() == 2 ? args[1] : DefaultBank());
  for (int n = 1; n <= kBankVoiceCount; ++n) {
    const VoiceRecord voice = bank.Voice(n);
    std::string line = (n < 10    ? "  "
                        : n < 100 ? " "
                                  : "") +
                       std::to_string(n) + "  " + pc::Cp437ToUtf8(voice.name.view()) + " ";
    for (const int reg : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", voice.Reg(reg));
      line += hex;
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// FILE.sbi, FILE.ibk:K or FILE.ibk, read whole: the voices it gives.
std::vector<VoiceRecord> SourceVoices(const std::string& source, int first) {
  std::string path = source;
  std::optional<long> instrument;
  if (const std::size_t colon = source.rfind(':'); colon != std::string::npos) {
    if (const std::optional<long> k = Number(source.substr(colon + 1))) {
      path = source.substr(0, colon);
      instrument = k;
    }
  }
  if (instrument && (*instrument < 1 || *instrument > kIbkInstrumentCount)) {
    Fail("instrument " + std::to_string(*instrument) + " is outside 1..128");
  }
  const std::vector<std::uint8_t> bytes = render::InputFile(path).ReadPrefix(kIbkFileBytes);
  std::vector<VoiceRecord> voices;
  try {
    voices = ReadVoiceFile(bytes);
  } catch (const pc::FormatError& e) {
    Fail(path + ": " + e.what());
  }
  if (voices.size() == 1) {
    if (instrument) Fail(path + ": an SBI file holds one voice; name it without :K");
    return voices;
  }
  if (instrument) return {voices[static_cast<std::size_t>(*instrument - 1)]};
  if (first + kIbkInstrumentCount - 1 > kBankVoiceCount) {
    Fail(path + ": its 128 voices from voice " + std::to_string(first) +
         " run past voice 200 (the last start is 73)");
  }
  return voices;
}

bool HasWaveSelect(const VoiceRecord& voice) {
  return voice.Reg(12) != 0 || voice.Reg(13) != 0;
}

// "voice 7 (modulator 1, carrier 0)" for one voice; "voices 3, 9..12" for
// runs of them, each run first..last.
std::string DroppedWaveSelects(const std::vector<VoiceRecord>& voices, int first) {
  if (voices.size() == 1) {
    return "voice " + std::to_string(first) + " (modulator " + std::to_string(voices[0].Reg(12)) +
           ", carrier " + std::to_string(voices[0].Reg(13)) + ")";
  }
  std::string runs;
  int count = 0;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    if (!HasWaveSelect(voices[i]) || (i > 0 && HasWaveSelect(voices[i - 1]))) continue;
    std::size_t last = i;
    while (last + 1 < voices.size() && HasWaveSelect(voices[last + 1]))
      ++last;
    runs += (runs.empty() ? "" : ", ") + std::to_string(first + static_cast<int>(i));
    if (last > i) runs += ".." + std::to_string(first + static_cast<int>(last));
    count += static_cast<int>(last - i + 1);
  }
  return (count == 1 ? "voice " : "voices ") + runs;
}

int Import(const std::vector<std::string>& args) {
  if (args.size() != 4) Usage("import takes a bank, a voice number and a file");
  const int first = VoiceNumber(args[2]);
  Bank bank = ReadBank(args[1]);
  const std::vector<VoiceRecord> voices = SourceVoices(args[3], first);
  bool dropped = false;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    WriteBankRecord(voices[i], bank.Record(first + static_cast<int>(i)));
    dropped = dropped || HasWaveSelect(voices[i]);
  }
  WriteFile(bank.path, bank.bytes);
  if (dropped) {
    std::fprintf(stderr, "quavermill bank: a bank holds no wave selects: dropped those of %s\n",
                 DroppedWaveSelects(voices, first).c_str());
  }
  if (voices.size() == 1) {
    std::printf("%s: voice %d is now %s\n", bank.path.c_str(), first, ShownName(voices[0]).c_str());
  } else {
    std::printf("%s: voices %d..%d are now the 128 of %s\n", bank.path.c_str(), first,
                first + kIbkInstrumentCount - 1, args[3].c_str());
  }
  return 0;
}

int Export(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::optional<std::string> out;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "-o") {
      positional.push_back(args[i]);
    } else if (out || i + 1 == args.size()) {
      Usage("export takes one -o FILE.sbi");
    } else {
      out = args[++i];
    }
  }
  if (positional.size() != 2 || !out) Usage("export takes a bank, a voice number and -o FILE.sbi");
  const int n = VoiceNumber(positional[1]);
  const Bank bank = ReadBank(positional[0]);
  render::RefuseOverwritingInput(*out, bank.device, bank.inode);
  const VoiceRecord voice = bank.Voice(n);
  WriteFile(*out, SerializeSbi(voice));
  std::printf("%s: voice %d, %s\n", out->c_str(), n, ShownName(voice).c_str());
  return 0;
}

}  // namespace

int RunBankCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.empty()) Usage("give list, import or export");
    const std::string& action = args[0];
    if (action == "--help" || action == "-h") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
    render::InstallPartialFileCleanup();
    if (action == "list") return List(args);
    if (action == "import") return Import(args);
    if (action == "export") return Export(args);
    Usage("no bank command \"" + action + "\"; give list, import or export");
  } catch (const CommandFailure& f) {
    std::fprintf(stderr, "quavermill bank: %s\n", f.message.c_str());
    return f.code;
  } catch (const render::RenderError& e) {
    std::fprintf(stderr, "quavermill bank: %s\n", e.what());
    return kFailed;
  }
}
