// SPDX-License-Identifier: GPL-2.0-or-later
// Trailing blanks off a text: the screens trim what they show and edit, the
// song writer what it stores, so both reach it here.
#pragma once

#include <string>
#include <string_view>

// s without its trailing blanks (code 32) and backspaces (code 8); inner
// ones stay.
std::string TrimRight(std::string_view s);
