// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_strings.h"

#include <langinfo.h>
#include <ncursesw/curses.h>

#include <cstring>
#include <string>

namespace host {
namespace {

// The raw terminfo string, or nothing.
const char* Raw(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string Plain(const char* name) {
  const char* value = Raw(name);
  return value == nullptr ? std::string() : WithoutPadding(value);
}

std::string WithParameter(const char* raw, int parameter) {
  if (raw == nullptr) return {};
  const char* value = tiparm(raw, parameter);
  return value == nullptr ? std::string() : WithoutPadding(value);
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

std::string Shorter(std::string a, std::string b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return b.size() < a.size() ? b : a;
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// ncv's bits: 4 reverse, 8 blink, 16 dim, 32 bold.
std::uint8_t AttributesFromNcv(int ncv) {
  if (ncv <= 0) return 0;
  return static_cast<std::uint8_t>(
      ((ncv & 4) ? kAttributeReverse : 0) | ((ncv & 8) ? kAttributeBlink : 0) |
      ((ncv & 16) ? kAttributeDim : 0) | ((ncv & 32) ? kAttributeBold : 0));
}

// Each set of attributes from any state: the terminal's sgr with them, or
// sgr0 and each one's own string, whichever is shorter.
void ReadAttributes(TerminalStrings& strings) {
  static const char* const kNames[4] = {"bold", "dim", "blink", "rev"};
  const char* sgr = Raw("sgr");
  const std::string sgr0 = Plain("sgr0");
  for (std::size_t bit = 0; bit < 4; ++bit) {
    strings.add_attribute[bit] = Plain(kNames[bit]);
    if (sgr != nullptr || !strings.add_attribute[bit].empty())
      strings.attributes_shown |= static_cast<std::uint8_t>(1u << bit);
  }
  for (int set = 0; set < kAttributeSets; ++set) {
    if ((set & ~strings.attributes_shown) != 0) continue;
    std::string individual = sgr0;
    for (std::size_t bit = 0; bit < 4 && !individual.empty(); ++bit) {
      if (set & (1 << bit)) {
        if (strings.add_attribute[bit].empty()) individual.clear();
        individual += strings.add_attribute[bit];
      }
    }
    std::string combined;
    if (sgr != nullptr) {
      const char* value =
          tiparm(sgr, 0, 0, (set & kAttributeReverse) != 0, (set & kAttributeBlink) != 0,
                 (set & kAttributeDim) != 0, (set & kAttributeBold) != 0, 0, 0, 0);
      if (value != nullptr) combined = WithoutPadding(value);
    }
    strings.set_attributes[static_cast<std::size_t>(set)] = Shorter(individual, combined);
  }
}

}  // namespace

std::optional<TerminalStrings> ReadTerminalStrings(ColourMode mode) {
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) return std::nullopt;
  if (!Flag("msgr") || Flag("hz") || tigetnum("xmc") > 0) return std::nullopt;
  if (Flag("am") && !Flag("xenl")) return std::nullopt;
  const char* cup = Raw("cup");
  TerminalStrings strings;
  strings.mode = mode;
  strings.clear = Plain("clear");
  if (cup == nullptr || strings.clear.empty()) return std::nullopt;

  const std::string address = cup;
  strings.cursor_address = [address](int row, int column) {
    const char* value = tiparm(address.c_str(), row, column);
    return value == nullptr ? std::string() : WithoutPadding(value);
  };
  const char* hpa = Raw("hpa");
  const char* cuf = Raw("cuf");
  const std::string cuf1 = Plain("cuf1");
  for (int column = 0; column < pc::kScreenColumns; ++column) {
    const auto i = static_cast<std::size_t>(column);
    strings.column_address[i] = WithParameter(hpa, column);
    if (column == 0) continue;
    strings.cursor_right[i] = Shorter(WithParameter(cuf, column), Repeated(cuf1, column));
  }
  const char* vpa = Raw("vpa");
  for (int row = 0; row < pc::kScreenRows; ++row)
    strings.row_address[static_cast<std::size_t>(row)] = WithParameter(vpa, row);

  // Terminals that keep lines scrolled off (da, db) may bring them back.
  const char* csr = Raw("csr");
  if (csr != nullptr && !Flag("da") && !Flag("db")) {
    const std::string region = csr;
    strings.scroll_region = [region](int top, int bottom) {
      const char* value = tiparm(region.c_str(), top, bottom);
      return value == nullptr ? std::string() : WithoutPadding(value);
    };
    for (int n = 1; n <= kMaxScroll; ++n) {
      const auto i = static_cast<std::size_t>(n);
      strings.scroll_up[i] = Shorter(WithParameter(Raw("indn"), n), Repeated(Plain("ind"), n));
      strings.scroll_down[i] = Shorter(WithParameter(Raw("rin"), n), Repeated(Plain("ri"), n));
    }
  }
  ReadAttributes(strings);
  if (strings.set_attributes[0].empty()) return std::nullopt;

  if (mode != ColourMode::kMonochrome) {
    const char* setaf = Raw("setaf");
    const char* setab = Raw("setab");
    if (setaf == nullptr || setab == nullptr) return std::nullopt;
    const int foregrounds = mode == ColourMode::kColour16 ? 16 : 8;
    for (int colour = 0; colour < foregrounds; ++colour)
      strings.foreground[static_cast<std::size_t>(colour)] = WithParameter(setaf, colour);
    for (int colour = 0; colour < 8; ++colour)
      strings.background[static_cast<std::size_t>(colour)] = WithParameter(setab, colour);
    strings.attributes_without_colour = AttributesFromNcv(tigetnum("ncv"));
    strings.clears_to_background = Flag("bce");
  }
  return strings;
}

}  // namespace host
