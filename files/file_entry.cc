// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_entry.h"

#include <algorithm>

#include "platform/dos_dir.h"
#include "tui/screen_tools.h"
#include "tui/text_helpers.h"

namespace {

constexpr std::size_t kNameCells = 9, kExtensionCells = 3;
constexpr int kSizeCells = 9;

std::string Filled(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string RightAligned(const std::string& text, int width) {
  return RepeatChar(' ', width - static_cast<int>(text.size())) + text;
}

std::string TwoDigits(int v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// A blank instead of a leading zero.
std::string TwoCells(int v) {
  return v < 10 ? " " + DecimalText(static_cast<std::uint32_t>(v)) : TwoDigits(v);
}

std::string SizeText(const FileEntry& entry) {
  if (entry.is_directory) return "\x10SUB-DIR\x11";
  std::string digits = DecimalText(entry.size);
  // Ten digits do not fit: kibibytes, at most 4194303K.
  if (static_cast<int>(digits.size()) > kSizeCells) digits = DecimalText(entry.size / 1024) + "K";
  return RightAligned(digits, kSizeCells);
}

}  // namespace

std::string DisplayName(std::string_view name) {
  if (name == "..") return Filled(name, kDisplayNameWidth);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return Filled(name, kDisplayNameWidth);
  return Filled(name.substr(0, dot), kNameCells) + Filled(name.substr(dot + 1), kExtensionCells);
}

std::string RebuiltName(std::string_view display_name) {
  const std::string_view extension =
      display_name.substr(std::min<std::size_t>(9, display_name.size()));
  return UpperCase(TrimRight(display_name.substr(0, 8)) + "." + TrimRight(extension));
}

std::string FormatEntry(const FileEntry& entry, char separator) {
  const pc::DateTime t = pc::UnpackTime(entry.time);
  return SizeText(entry) + separator + TwoCells(t.day) + "/" + TwoDigits(t.month) + "/" +
         TwoDigits(t.year % 100) + separator + TwoCells(t.hour) + ":" + TwoDigits(t.min) + ":" +
         TwoDigits(t.sec);
}

std::string DecimalText(std::uint32_t value) {
  return std::to_string(value);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}
