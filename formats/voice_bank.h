// SPDX-License-Identifier: GPL-2.0-or-later
// The voice bank file ST.BNK: no header, a run of 20-byte records, record i
// (from 1) filling BankVoices[i]:
//   0..9   name, 10 characters as they are (no trimming)
//   10, 11 modulator and carrier 20h    -> registers 1, 2
//   12, 13 modulator and carrier 40h    -> registers 3, 4
//   14, 15 modulator and carrier 60h    -> registers 5, 6
//   16, 17 modulator and carrier 80h    -> registers 7, 8
//   18     feedback and connection C0h  -> register 11
//   19     not used
// Registers 9, 10, 12 and 13 keep the Silence voice's values. A trailing
// part shorter than 20 bytes is no record; records past 200 are not read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/song.h"
#include "platform/byte_cursor.h"

inline constexpr std::uint32_t kBankRecordBytes = 20;
// A whole bank: 200 records, as the bank commands of the command line want
// it.
inline constexpr std::uint32_t kBankFileBytes = kBankVoiceCount * kBankRecordBytes;

// The voice of the record at the cursor, as FillBankVoices reads it.
VoiceRecord ReadBankRecord(pc::ByteCursor& bytes);
// Writes a voice into a record: its name padded with blanks to 10, its
// registers 1..8 and 11. The record's unused byte stays as it was; A0h, B0h
// and the wave selects have no place in a bank and are not written.
void WriteBankRecord(const VoiceRecord& voice, std::span<std::uint8_t, kBankRecordBytes> record);

// Fills BankVoices[1..n] from the n whole records in bytes, n at most 200;
// the other slots are left as they are. Returns n.
int FillBankVoices(std::span<const std::uint8_t> bytes);

// Where ST.BNK is looked for, in order (DESIGN.md section 8), and the name
// the error box gives when none opens.
struct BankPlace {
  std::string name;
  bool host_path = false;  // false: a DOS name in the current directory
};
struct VoiceBankSearch {
  std::vector<BankPlace> places{{"ST.BNK", false}};
  std::string shown_name = "ST.BNK";  // code page 437
};
void SetVoiceBankSearch(VoiceBankSearch search);
const VoiceBankSearch& CurrentVoiceBankSearch();

// Why no bank could be used: missing everywhere, or the first place that
// holds something cannot serve as a bank (reason says why).
struct BankFailure {
  bool missing = false;
  std::string reason;
};

// Reads the bank from the first place where something of that name exists
// into BankVoices. An empty file is a bank of no voices. A name that exists
// but is no regular file, cannot be opened or read, or is shorter than one
// record is a failure with its reason, and so is a name found nowhere.
std::optional<BankFailure> LoadVoiceBank();
