// SPDX-License-Identifier: GPL-2.0-or-later
// Length-prefixed strings of the PC program: one length byte, then up to N
// characters of code page 437. Assignment cuts to N, as the program expects.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pc {

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255);
  std::uint8_t len = 0;
  std::array<char, N> chars{};

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: implicit like the program's assignment

  void Assign(std::string_view s) {
    len = static_cast<std::uint8_t>(std::min(s.size(), N));
    std::memcpy(chars.data(), s.data(), len);
  }
  PString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  static constexpr std::size_t Capacity() { return N; }
  // The length byte clamped to N: song files carry raw length bytes, so every
  // read goes through here and never reads past the characters.
  std::size_t size() const { return std::min<std::size_t>(len, N); }
  bool empty() const { return len == 0; }
  std::string_view view() const { return {chars.data(), size()}; }
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return chars[i]; }
  char& operator[](std::size_t i) { return chars[i]; }
  // Makes the stored length byte itself valid.
  void ClampLength() { len = static_cast<std::uint8_t>(std::min<std::size_t>(len, N)); }

  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
};

}  // namespace pc
