// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc_keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace pc::scan {

std::uint8_t LetterKey(char letter) {
  // Scan codes of the letter keys in the order A..Z.
  static constexpr std::array<std::uint8_t, 26> kLetters = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  const int c = std::toupper(static_cast<unsigned char>(letter));
  return c >= 'A' && c <= 'Z' ? kLetters[static_cast<std::size_t>(c - 'A')] : 0;
}

}  // namespace pc::scan

namespace pc {
namespace {

constexpr std::pair<std::string_view, PcKey> kNamed[] = {
    {"Enter", PcKey::Char(13)},
    {"Esc", PcKey::Char(27)},
    {"Tab", PcKey::Char(9)},
    {"Backspace", PcKey::Char(8)},
    {"Space", PcKey::Char(' ')},
    {"Up", PcKey::Extended(scan::kUp)},
    {"Down", PcKey::Extended(scan::kDown)},
    {"Left", PcKey::Extended(scan::kLeft)},
    {"Right", PcKey::Extended(scan::kRight)},
    {"Home", PcKey::Extended(scan::kHome)},
    {"End", PcKey::Extended(scan::kEnd)},
    {"PgUp", PcKey::Extended(scan::kPgUp)},
    {"PgDn", PcKey::Extended(scan::kPgDn)},
    {"Ins", PcKey::Extended(scan::kIns)},
    {"Del", PcKey::Extended(scan::kDel)},
};

std::optional<int> FunctionNumber(std::string_view digits) {
  if (digits == "10") return 10;
  if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '9') return digits[0] - '0';
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> KeyFromName(std::string_view name) {
  if (name.size() == 1) return PcKey::Char(static_cast<std::uint8_t>(name[0]));
  for (const auto& [key_name, key] : kNamed) {
    if (name == key_name) return key;
  }
  if (name.starts_with("#F")) {
    if (auto n = FunctionNumber(name.substr(2))) {
      return PcKey::Extended(static_cast<std::uint8_t>(scan::kShiftF1 + *n - 1));
    }
  }
  if (name.starts_with("F")) {
    if (auto n = FunctionNumber(name.substr(1))) {
      return PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + *n - 1));
    }
  }
  if (name.size() == 5 && name.starts_with("Alt-")) {
    const char c = name[4];
    if (c >= '1' && c <= '9')
      return PcKey::Extended(static_cast<std::uint8_t>(scan::kAlt1 + c - '1'));
    if (c == '0') return PcKey::Extended(0x81);
    if (const std::uint8_t s = scan::LetterKey(c)) return PcKey::Extended(s);
  }
  if (name.size() == 6 && name.starts_with("Ctrl-")) {
    const int c = std::toupper(static_cast<unsigned char>(name[5]));
    if (c >= 'A' && c <= 'Z') return PcKey::Char(static_cast<std::uint8_t>(c - 'A' + 1));
  }
  return std::nullopt;
}

std::string KeyName(PcKey key) {
  for (const auto& [key_name, named] : kNamed) {
    if (key == named) return std::string(key_name);
  }
  if (key.ascii != 0) {
    if (key.ascii >= 1 && key.ascii <= 26)
      return "Ctrl-" + std::string(1, char('A' + key.ascii - 1));
    return std::string(1, static_cast<char>(key.ascii));
  }
  const std::uint8_t s = key.scan;
  if (s >= scan::kF1 && s <= scan::kF10) return "F" + std::to_string(s - scan::kF1 + 1);
  if (s >= scan::kShiftF1 && s < scan::kShiftF1 + 10)
    return "#F" + std::to_string(s - scan::kShiftF1 + 1);
  if (s >= scan::kAlt1 && s < scan::kAlt1 + 9) return "Alt-" + std::to_string(s - scan::kAlt1 + 1);
  if (s == 0x81) return "Alt-0";
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (scan::LetterKey(c) == s) return std::string("Alt-") + c;
  }
  return "Scan-" + std::to_string(s);
}

}  // namespace pc
