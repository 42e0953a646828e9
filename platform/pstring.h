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
  std::size_t size() const { return len; }
  bool empty() const { return len == 0; }
  std::string_view view() const { return {chars.data(), len}; }
  std::string str() const { return std::string(view()); }
  char operator[](std::size_t i) const { return chars[i]; }
  char& operator[](std::size_t i) { return chars[i]; }
  // The length byte is clamped on every read path, so a record read from a
  // file with a bad length never reads past the characters.
  void ClampLength() { len = static_cast<std::uint8_t>(std::min<std::size_t>(len, N)); }

  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
};

}  // namespace pc
