// SPDX-License-Identifier: GPL-2.0-or-later
#include "tui/error_box.h"

#include <algorithm>
#include <utility>

#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

namespace {

constexpr int kLeft = 22, kTop = 11;
constexpr int kMinInterior = 27;
constexpr int kMaxInterior = pc::kScreenColumns - 2;
// A message line keeps two blanks before the right border; the key line one.
constexpr int kMessageMargin = 2, kKeyLineMargin = 1;
constexpr int kMaxMessage = kMaxInterior - kMessageMargin;
// The border, the blank line, the key line and the border.
constexpr int kRowsAround = 4;

std::string Cut(std::string_view text, int width) {
  return std::string(text.substr(0, static_cast<std::size_t>(std::max(0, width))));
}

}  // namespace

void DrawErrorBox(const std::vector<std::string>& lines, std::string_view key_line) {
  int interior = std::max(kMinInterior, static_cast<int>(key_line.size()) + kKeyLineMargin);
  for (const std::string& line : lines)
    interior = std::max(interior, static_cast<int>(line.size()) + kMessageMargin);
  interior = std::min(interior, kMaxInterior);
  const int left = std::min(kLeft, pc::kScreenColumns - (interior + 2) + 1);
  // Rows 11 on, moved up for a long message; the last row stays clear so that
  // nothing written in the corner scrolls the screen.
  const int shown = std::min(static_cast<int>(lines.size()), pc::kScreenRows - 1 - kRowsAround);
  const int top = std::min(kTop, pc::kScreenRows - 1 - (shown + kRowsAround) + 1);

  auto framed = [&](std::string_view text) {
    const std::string cut = Cut(text, interior);
    return box::kVertical + cut + RepeatChar(' ', interior - static_cast<int>(cut.size())) +
           box::kVertical;
  };
  std::vector<std::string> rows;
  rows.push_back(box::kTopLeft + RepeatChar(box::kHorizontal, 10) + "[Error:]" +
                 RepeatChar(box::kHorizontal, interior - 18) + box::kTopRight);
  for (int i = 0; i < shown; ++i)
    rows.push_back(framed(lines[static_cast<std::size_t>(i)]));
  rows.push_back(framed(""));
  rows.push_back(framed(key_line));
  rows.push_back(box::kBottomLeft + RepeatChar(box::kHorizontal, interior) + box::kBottomRight);

  Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  TextAttr = kErrorBoxAttr;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    GotoXY(left, top + static_cast<int>(i));
    Write(rows[i]);
  }
}

std::string NamedLine(std::string_view before, std::string_view name, std::string_view after) {
  const int room = kMaxMessage - static_cast<int>(before.size() + after.size()) - 2;
  std::string shown(name);
  if (static_cast<int>(shown.size()) > room) {
    constexpr int kEllipsis = 3;
    shown = "..." + shown.substr(shown.size() - static_cast<std::size_t>(room - kEllipsis));
  }
  return std::string(before) + "<" + shown + ">" + std::string(after);
}

std::vector<std::string> ReasonLines(std::string_view text) {
  constexpr std::size_t kWidth = kMaxMessage - 1;  // after the leading blank
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    while (word.size() > kWidth) {  // a word longer than a line is split
      if (!line.empty()) lines.push_back(" " + std::exchange(line, {}));
      lines.push_back(" " + std::string(word.substr(0, kWidth)));
      word.remove_prefix(kWidth);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      lines.push_back(" " + std::exchange(line, {}));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(" " + line);
  return lines;
}

void ShowErrorMessage(const std::vector<std::string>& lines) {
  // The live displays stay off while the box is up, so no tick draws over it.
  PushWindow(kFlagOff, kFlagOff, kFlagOff);
  DrawErrorBox(lines, " Press any key to continue...");
  if (ReadKey() == 0) ReadKey();
  PopWindow();
}
