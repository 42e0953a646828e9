#include "voices/tone_keys.h"

#include <string_view>

namespace {

// ToneKeys: the key at index i gives semitone i + 1.
constexpr std::string_view ToneKeys = "ZSXDCVGBHNJMQ2W3ER5T6Y7UI";

}  // namespace

std::uint8_t ToneKeyOffset(char key) {
  const std::size_t i = ToneKeys.find(key);
  return i == std::string_view::npos ? 0 : static_cast<std::uint8_t>(i + 1);
}
