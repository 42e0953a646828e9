// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_mapping.h"

#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace host {
namespace {

using Kind = TermKey::Kind;

// Scan codes of the editing keys alone, with Ctrl and with Alt (the enhanced
// keyboard's codes; 0: the PC sends nothing). Shift gives the key alone.
struct EditingKeyScans {
  std::uint8_t plain, ctrl, alt;
};
constexpr std::array<EditingKeyScans, 11> kEditingKeys = {{
    {0x48, 0x8D, 0x98},  // Up
    {0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x77, 0x97},  // Home
    {0x4F, 0x75, 0x9F},  // End
    {0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x93, 0xA3},  // Del
    {0x4C, 0x8F, 0x00},  // keypad 5
}};

// Function keys: F1..F10 alone 3Bh.., Shift 54h.., Ctrl 5Eh.., Alt 68h..;
// F11 and F12 came with the enhanced keyboard and have codes of their own.
std::uint8_t FunctionScan(int base, std::uint8_t modifiers) {
  const bool alt = modifiers & kModAlt, ctrl = modifiers & kModCtrl, shift = modifiers & kModShift;
  if (base <= 10) {
    const int first = alt ? 0x68 : ctrl ? 0x5E : shift ? pc::scan::kShiftF1 : pc::scan::kF1;
    return static_cast<std::uint8_t>(first + base - 1);
  }
  const int first = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
  return static_cast<std::uint8_t>(first + base - 11);
}

// The terminal's function key number and modifiers as base key 1..12 and
// modifiers; {0, 0} when the key has no PC equivalent.
std::pair<int, std::uint8_t> NormalizeFunction(int number, std::uint8_t modifiers,
                                               FunctionKeyLayout layout) {
  if (layout == FunctionKeyLayout::kShiftedFromF11) {
    if (number >= 11 && number <= 20 && modifiers == 0) return {number - 10, kModShift};
    if (number >= 1 && number <= 12) return {number, modifiers};
    return {0, 0};
  }
  if (number >= 1 && number <= 12) return {number, modifiers};
  if (number >= 13 && number <= 63) {
    // terminfo's xterm numbering: twelve keys per modifier group, up to F63.
    static constexpr std::array<std::uint8_t, 5> kGroups = {
        kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};
    const int group = (number - 13) / 12;
    if (group < static_cast<int>(kGroups.size()))
      return {(number - 13) % 12 + 1, static_cast<std::uint8_t>(modifiers | kGroups[group])};
  }
  return {0, 0};
}

std::optional<pc::PcKey> Extended(std::uint8_t scan) {
  if (scan == 0) return std::nullopt;
  return pc::PcKey::Extended(scan);
}

}  // namespace

std::optional<TermKey::Kind> CursorKeyOfFinal(char32_t final_byte) {
  using Kind = TermKey::Kind;
  switch (final_byte) {
    case 'A':
      return Kind::kUp;
    case 'B':
      return Kind::kDown;
    case 'C':
      return Kind::kRight;
    case 'D':
      return Kind::kLeft;
    case 'H':
      return Kind::kHome;
    case 'F':
      return Kind::kEnd;
    case 'E':
    case 'G':
      return Kind::kCenter;
    default:
      return std::nullopt;
  }
}

std::optional<TermKey> TildeKey(int number, std::uint8_t modifiers) {
  using Kind = TermKey::Kind;
  static constexpr std::pair<int, Kind> kEditing[] = {
      {1, Kind::kHome}, {2, Kind::kIns},  {3, Kind::kDel},  {4, Kind::kEnd},
      {5, Kind::kPgUp}, {6, Kind::kPgDn}, {7, Kind::kHome}, {8, Kind::kEnd},
  };
  for (const auto& [n, kind] : kEditing) {
    if (n == number) return TermKey{kind, 0, modifiers};
  }
  // F1..F20 are 11..15, 17..21, 23..26, 28, 29, 31..34: gaps where the
  // VT220 keyboard had them.
  static constexpr std::array<int, 20> kFunctionCodes = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                                         23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kFunctionCodes.size(); ++i) {
    if (kFunctionCodes[i] == number)
      return TermKey{Kind::kFunction, static_cast<std::uint8_t>(i + 1), modifiers};
  }
  return std::nullopt;
}

std::optional<pc::PcKey> PcKeyFor(TermKey key, FunctionKeyLayout layout) {
  const bool alt = key.modifiers & kModAlt, ctrl = key.modifiers & kModCtrl;
  switch (key.kind) {
    case Kind::kFunction: {
      const auto [base, modifiers] = NormalizeFunction(key.number, key.modifiers, layout);
      if (base == 0) return std::nullopt;
      return pc::PcKey::Extended(FunctionScan(base, modifiers));
    }
    case Kind::kBackTab:
      return pc::PcKey::Extended(0x0F);
    case Kind::kBackspace:
      if (alt) return pc::PcKey::Extended(0x0E);
      return pc::PcKey::Char(ctrl ? 0x7F : 8);
    case Kind::kEnter:
      if (alt) return pc::PcKey::Extended(0x1C);
      return pc::PcKey::Char(ctrl ? 10 : 13);
    case Kind::kKeypad:
      return PcKeyForChar(key.number);
    default: {
      const EditingKeyScans& scans = kEditingKeys[static_cast<std::size_t>(key.kind)];
      return Extended(alt ? scans.alt : ctrl ? scans.ctrl : scans.plain);
    }
  }
}

std::optional<pc::PcKey> PcKeyForChar(char32_t c) {
  if (c == 0) return pc::PcKey::Extended(0x03);
  if (c == 0x7F) return pc::PcKey::Char(8);
  if (c < 0x7F) return pc::PcKey::Char(static_cast<std::uint8_t>(c));
  // Only the upper half: a typed picture character (U+263A for code 1) must
  // not turn into a control code.
  const int code = pc::UnicodeToCp437(c);
  if (code < 0x80) return std::nullopt;
  return pc::PcKey::Char(static_cast<std::uint8_t>(code));
}

std::optional<pc::PcKey> PcKeyForAltChar(char32_t c) {
  if (c < 0x80) {
    if (const std::uint8_t letter = pc::scan::LetterKey(static_cast<char>(c)))
      return pc::PcKey::Extended(letter);
  }
  // The rest of the US keyboard, unshifted and shifted character of each key.
  static constexpr std::pair<std::string_view, std::uint8_t> kKeys[] = {
      {"1!", 0x78}, {"2@", 0x79}, {"3#", 0x7A}, {"4$", 0x7B},  {"5%", 0x7C}, {"6^", 0x7D},
      {"7&", 0x7E}, {"8*", 0x7F}, {"9(", 0x80}, {"0)", 0x81},  {"-_", 0x82}, {"=+", 0x83},
      {"[{", 0x1A}, {"]}", 0x1B}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29}, {"\\|", 0x2B},
      {",<", 0x33}, {".>", 0x34}, {"/?", 0x35},
  };
  for (const auto& [chars, scan] : kKeys) {
    if (c == static_cast<char32_t>(chars[0]) || c == static_cast<char32_t>(chars[1]))
      return pc::PcKey::Extended(scan);
  }
  switch (c) {
    case 8:
    case 0x7F:
      return pc::PcKey::Extended(0x0E);  // Alt-Backspace
    case 9:
      return pc::PcKey::Extended(0xA5);  // Alt-Tab
    case 13:
      return pc::PcKey::Extended(0x1C);  // Alt-Enter
    default:
      return std::nullopt;
  }
}

std::optional<TermKey> TermKeyFromCapabilityName(std::string_view name) {
  static constexpr std::pair<std::string_view, char> kKeypad[] = {
      {"kpADD", '+'}, {"kpSUB", '-'}, {"kpMUL", '*'}, {"kpDIV", '/'},
      {"kpDOT", '.'}, {"kpCMA", ','}, {"kpZRO", '0'},
  };
  for (const auto& [cap, c] : kKeypad) {
    if (name == cap) return TermKey{Kind::kKeypad, static_cast<std::uint8_t>(c), 0};
  }
  // Modified editing keys: the name and xterm's modifier parameter 2..8 (no
  // digit means 2, Shift).
  static constexpr std::pair<std::string_view, Kind> kEditing[] = {
      {"kUP", Kind::kUp},    {"kDN", Kind::kDown}, {"kLFT", Kind::kLeft}, {"kRIT", Kind::kRight},
      {"kHOM", Kind::kHome}, {"kEND", Kind::kEnd}, {"kPRV", Kind::kPgUp}, {"kNXT", Kind::kPgDn},
      {"kIC", Kind::kIns},   {"kDC", Kind::kDel},
  };
  for (const auto& [cap, kind] : kEditing) {
    if (!name.starts_with(cap)) continue;
    const std::string_view rest = name.substr(cap.size());
    if (rest.empty()) return TermKey{kind, 0, kModShift};
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8')
      return TermKey{kind, 0, static_cast<std::uint8_t>(rest[0] - '1')};
  }
  return std::nullopt;
}

}  // namespace host
