// SPDX-License-Identifier: GPL-2.0-or-later
#include "formats/voice_bank.h"

#include <algorithm>
#include <array>

#include "engine/song.h"
#include "platform/byte_cursor.h"
#include "platform/dos_files.h"

namespace {

VoiceBankSearch search;

// Record byte -> voice register, for the nine bytes after the name; byte 19
// is not used.
constexpr int kRecordRegisters[] = {1, 2, 3, 4, 5, 6, 7, 8, 11};
constexpr std::size_t kNameBytes = 10;

struct FoundBank {
  pc::DosFile file;
  pc::FileKind kind;
};

// The first place where the name exists, bound; nullopt when none has it.
std::optional<FoundBank> FindFirstPlace() {
  for (const BankPlace& place : search.places) {
    pc::DosFile f;
    if (place.host_path) {
      pc::AssignHostPath(f, place.name);
    } else {
      pc::Assign(f, place.name);
    }
    const pc::FileKind kind = pc::KindOf(f);
    if (kind != pc::FileKind::kMissing) return FoundBank{std::move(f), kind};
  }
  return std::nullopt;
}

BankFailure Unusable(std::string reason) {
  return {false, std::move(reason)};
}

// Reads the whole records of an opened bank, at most 200; a failure's reason.
std::optional<BankFailure> ReadBank(pc::DosFile& f) {
  std::uint32_t bytes = 0;
  int code = pc::FileSize(f, &bytes);
  // An empty bank is a bank of no voices; a shorter one than a record is no
  // bank at all, since nothing in it could be meant as one.
  if (code == pc::kIoOk && bytes > 0 && bytes < kBankRecordBytes) {
    return Unusable("It holds no whole voice record (20 bytes).");
  }
  const std::uint32_t n = std::min<std::uint32_t>(bytes / kBankRecordBytes, kBankVoiceCount);
  std::array<std::uint8_t, kBankVoiceCount * kBankRecordBytes> buffer{};
  if (code == pc::kIoOk && n > 0) code = pc::BlockRead(f, buffer.data(), n * kBankRecordBytes);
  if (code != pc::kIoOk) return Unusable(std::string(pc::IoErrorText(code)) + ".");
  FillBankVoices(std::span(buffer).first(n * kBankRecordBytes));
  return std::nullopt;
}

}  // namespace

VoiceRecord ReadBankRecord(pc::ByteCursor& bytes) {
  VoiceRecord voice = Silence;
  // The name is rebuilt byte by byte, so it always has length 10.
  voice.name.len = kNameBytes;
  for (std::size_t i = 0; i < kNameBytes; ++i)
    voice.name[i] = static_cast<char>(bytes.U8("bank voice name"));
  for (const int reg : kRecordRegisters)
    voice.Reg(reg) = bytes.U8("bank voice register");
  bytes.Skip(1, "bank record's unused byte");
  return voice;
}

void WriteBankRecord(const VoiceRecord& voice, std::span<std::uint8_t, kBankRecordBytes> record) {
  const std::string_view name = voice.name.view();
  for (std::size_t i = 0; i < kNameBytes; ++i)
    record[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
  std::size_t at = kNameBytes;
  for (const int reg : kRecordRegisters)
    record[at++] = voice.Reg(reg);
}

int FillBankVoices(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size() / kBankRecordBytes, kBankVoiceCount);
  pc::ByteCursor cursor(bytes);
  for (std::size_t i = 1; i <= n; ++i)
    BankVoices[i] = ReadBankRecord(cursor);
  return static_cast<int>(n);
}

void SetVoiceBankSearch(VoiceBankSearch s) {
  search = std::move(s);
}

const VoiceBankSearch& CurrentVoiceBankSearch() {
  return search;
}

std::optional<BankFailure> LoadVoiceBank() {
  std::optional<FoundBank> found = FindFirstPlace();
  if (!found) return BankFailure{true, {}};
  switch (found->kind) {
    case pc::FileKind::kRegular:
      break;
    case pc::FileKind::kDirectory:
      return Unusable("It is a directory.");
    default:
      return Unusable("It is not a regular file.");
  }
  pc::DosFile& f = found->file;
  const bool checking = pc::IoChecking();
  pc::SetIoChecking(false);
  // Opened in bytes: the records are counted from the size.
  const int code = pc::Reset(f, 1);
  std::optional<BankFailure> failure;
  if (code != pc::kIoOk) {
    failure = Unusable(std::string(pc::IoErrorText(code)) + ".");
  } else {
    failure = ReadBank(f);
    pc::Close(f);
  }
  pc::SetIoChecking(checking);
  return failure;
}
