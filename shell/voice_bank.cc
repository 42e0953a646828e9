#include "shell/voice_bank.h"

#include <algorithm>
#include <array>

#include "engine/song.h"
#include "platform/dos_files.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"

namespace {

VoiceBankSearch search;

// Record byte -> voice register, for the ten bytes after the name.
constexpr std::pair<int, int> kRecordRegisters[] = {
    {10, 1}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}, {16, 7}, {17, 8}, {18, 11},
};
constexpr std::size_t kNameBytes = 10;

VoiceRecord BankRecordVoice(std::span<const std::uint8_t, kBankRecordBytes> record) {
  VoiceRecord voice = Silence;
  // The name is rebuilt byte by byte, so it always has length 10.
  voice.name.len = kNameBytes;
  for (std::size_t i = 0; i < kNameBytes; ++i)
    voice.name[i] = static_cast<char>(record[i]);
  for (const auto& [offset, reg] : kRecordRegisters) {
    voice.Reg(reg) = record[static_cast<std::size_t>(offset)];
  }
  return voice;
}

bool OpenFirstPlace(pc::DosFile& f) {
  const bool checking = pc::IoChecking();
  pc::SetIoChecking(false);
  bool opened = false;
  for (const BankPlace& place : search.places) {
    if (place.host_path) {
      pc::AssignHostPath(f, place.name);
    } else {
      pc::Assign(f, place.name);
    }
    if (pc::Reset(f, kBankRecordBytes) == pc::kIoOk) {
      opened = true;
      break;
    }
  }
  pc::SetIoChecking(checking);
  return opened;
}

}  // namespace

int FillBankVoices(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size() / kBankRecordBytes, kBankVoiceCount);
  for (std::size_t i = 0; i < n; ++i) {
    BankVoices[i + 1] =
        BankRecordVoice(bytes.subspan(i * kBankRecordBytes).first<kBankRecordBytes>());
  }
  return static_cast<int>(n);
}

void SetVoiceBankSearch(VoiceBankSearch s) {
  search = std::move(s);
}

const VoiceBankSearch& CurrentVoiceBankSearch() {
  return search;
}

bool LoadVoiceBank() {
  pc::DosFile f;
  if (!OpenFirstPlace(f)) return false;
  std::uint32_t records = 0;
  pc::FileSize(f, &records);
  const std::uint32_t n = std::min<std::uint32_t>(records, kBankVoiceCount);
  std::array<std::uint8_t, kBankVoiceCount * kBankRecordBytes> buffer{};
  if (n > 0) pc::BlockRead(f, buffer.data(), n);
  pc::Close(f);
  FillBankVoices(std::span(buffer).first(n * kBankRecordBytes));
  return true;
}

void ShowBankErrorBox(const std::string& name) {
  // Sized for "ST.BNK" exactly as the box has always looked; a longer name
  // (from --bank) widens it, and one too long for the screen keeps its end.
  constexpr int kLeft = 22, kTop = 11, kMinInterior = 27, kMaxInterior = 78;
  constexpr int kTextAround = 21;  // " Could not find <", ">!" and two blanks
  std::string shown = name;
  if (static_cast<int>(shown.size()) + kTextAround > kMaxInterior) {
    shown = "..." + shown.substr(shown.size() - (kMaxInterior - kTextAround - 3));
  }
  const int interior = std::max(kMinInterior, static_cast<int>(shown.size()) + kTextAround);
  const int left = std::min(kLeft, 80 - (interior + 2) + 1);
  auto framed = [&](std::string_view text) {
    std::string line(1, box::kVertical);
    line += text;
    line += RepeatChar(' ', interior - static_cast<int>(text.size()));
    return line + box::kVertical;
  };
  const std::string top = std::string(1, box::kTopLeft) + RepeatChar(box::kHorizontal, 10) +
                          "[Error:]" + RepeatChar(box::kHorizontal, interior - 18) + box::kTopRight;
  const std::string bottom =
      std::string(1, box::kBottomLeft) + RepeatChar(box::kHorizontal, interior) + box::kBottomRight;
  const std::string lines[] = {
      top,        framed(" Could not find <" + shown + ">!"),
      framed(""), framed(" Press any key to abort..."),
      bottom,
  };
  Window(1, 1, 80, 25);
  TextAttr = 0x4E;
  for (int i = 0; i < 5; ++i) {
    GotoXY(left, kTop + i);
    Write(lines[i]);
  }
}
