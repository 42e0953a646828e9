// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/trim_right.h"

std::string TrimRight(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\b'))
    --end;
  return std::string(s.substr(0, end));
}
