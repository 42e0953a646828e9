// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/bank_table.h"

#include <algorithm>
#include <map>
#include <optional>

namespace bank {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kSilenceName = "Silence   ";

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::uint8_t> HexByte(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  int value = 0;
  for (char c : s) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<std::uint8_t>(value);
}

std::string Hex(const std::array<std::uint8_t, kRegisterBytes>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

struct Family {
  std::string name;
  bool pitched = true;
};

class Reader {
 public:
  explicit Reader(std::size_t voice_count) : voice_count_(voice_count) {}

  // Reads one line; false (with error_ set) when it is at fault.
  bool Line(std::string_view text) {
    ++line_;
    text = Trim(text);
    if (text.empty() || text.front() == '#') return true;
    if (text.front() == '[') return FamilyHeader(text);
    if (text.front() == '"') return Voice(text);
    return Fail("neither a comment, a [family] header nor a \"voice\" row");
  }

  Table Finish() {
    if (error_.empty() && table_.voices.size() != voice_count_) {
      error_ = "the table has " + std::to_string(table_.voices.size()) +
               " voices; the bank needs " + std::to_string(voice_count_);
    }
    table_.error = error_;
    if (!table_.ok()) table_.voices.clear();
    return std::move(table_);
  }

 private:
  bool Fail(const std::string& what) {
    error_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  bool FamilyHeader(std::string_view text) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return Fail("a family header needs its closing ']'");
    const std::string_view name = Trim(text.substr(1, close - 1));
    const std::string_view kind = Trim(text.substr(close + 1));
    if (name.empty()) return Fail("a family header needs a name");
    if (kind != "pitched" && kind != "unpitched") {
      return Fail("a family is \"pitched\" or \"unpitched\", not \"" + std::string(kind) + "\"");
    }
    family_ = Family{std::string(name), kind == "pitched"};
    return true;
  }

  bool Voice(std::string_view text) {
    if (!family_) return Fail("a voice before the first [family] header");
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return Fail("the name needs its closing '\"'");
    const std::string_view name = text.substr(1, close - 1);
    if (name.empty()) return Fail("a voice needs a name");
    if (name.size() > kNameLength) {
      return Fail("name \"" + std::string(name) + "\" has " + std::to_string(name.size()) +
                  " characters; at most " + std::to_string(kNameLength));
    }
    for (char c : name) {
      if (c < 0x20 || c > 0x7E)
        return Fail("name \"" + std::string(name) + "\" has a control or non-ASCII character");
    }
    TableVoice voice;
    voice.name = std::string(name);
    voice.name.resize(kNameLength, ' ');
    if (voice.name == kSilenceName) return Fail("no voice may be named \"Silence\"");
    if (!Registers(text.substr(close + 1), voice.registers)) return false;
    if (const auto seen = names_.find(voice.name); seen != names_.end()) {
      return Fail("name \"" + std::string(name) + "\" is already used on line " +
                  std::to_string(seen->second));
    }
    if (const auto seen = registers_.find(voice.registers); seen != registers_.end()) {
      return Fail("the registers " + Hex(voice.registers) + " are already those of line " +
                  std::to_string(seen->second));
    }
    voice.family = family_->name;
    voice.pitched = family_->pitched;
    voice.line = line_;
    names_[voice.name] = line_;
    registers_[voice.registers] = line_;
    table_.voices.push_back(std::move(voice));
    return true;
  }

  bool Registers(std::string_view text, std::array<std::uint8_t, kRegisterBytes>& out) {
    std::size_t count = 0;
    while (true) {
      const std::size_t start = text.find_first_not_of(kBlanks);
      if (start == std::string_view::npos) break;
      text.remove_prefix(start);
      const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
      const std::string_view word = text.substr(0, end);
      text.remove_prefix(end);
      if (word.front() == '#') break;  // a comment after the row
      const std::optional<std::uint8_t> byte = HexByte(word);
      if (!byte) return Fail("\"" + std::string(word) + "\" is not a two-digit hexadecimal byte");
      if (count == kRegisterBytes) return Fail("more than nine register bytes");
      out[count++] = *byte;
    }
    if (count != kRegisterBytes) {
      return Fail(std::to_string(count) + " register bytes; a voice has nine");
    }
    // C0h bits 4..7 do nothing on this chip: a byte that sets them is a typo.
    if (out[kRegisterBytes - 1] > 0x0F)
      return Fail("the C0h byte uses bits 4..7, which the chip ignores");
    return true;
  }

  std::size_t voice_count_;
  int line_ = 0;
  std::optional<Family> family_;
  std::map<std::string, int> names_;
  std::map<std::array<std::uint8_t, kRegisterBytes>, int> registers_;
  Table table_;
  std::string error_;
};

}  // namespace

Table ParseTable(std::string_view text, std::size_t voice_count) {
  Reader reader(voice_count);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (!reader.Line(text.substr(0, end))) break;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return reader.Finish();
}

}  // namespace bank
