// SPDX-License-Identifier: GPL-2.0-or-later
// The error box: yellow on red over whatever the screen shows, "[Error:]" in
// its top border, the message lines, a blank line and the line that asks for
// a key. The missing voice bank and every failed song file show it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint8_t kErrorBoxAttr = 0x4E;

// Draws the box with its top-left corner at column 22, row 11: 27 cells wide
// inside, wider for longer lines (moved left to stay on the screen, up to 78
// inside). A line too long even for that is cut. Leaves the window the whole
// screen and TextAttr at 4Eh.
void DrawErrorBox(const std::vector<std::string>& lines, std::string_view key_line);

// before + "<" + name + ">" + after, the name cut at its start ("...") where
// the line would not fit the widest box.
std::string NamedLine(std::string_view before, std::string_view name, std::string_view after);

// text broken at blanks into lines that each fit the widest box, each with
// a blank in front, as the box's lines have.
std::vector<std::string> ReasonLines(std::string_view text);

// Saves the screen, shows the box with " Press any key to continue...",
// reads one key (an extended key whole; the hot keys do not act) and puts
// the screen back.
void ShowErrorMessage(const std::vector<std::string>& lines);
