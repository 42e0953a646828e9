// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_decoder.h"

#include <optional>

#include "platform/cp437.h"

namespace host {
namespace {

using Kind = TermKey::Kind;

constexpr char32_t kEsc = 0x1B;
constexpr std::chrono::milliseconds kSequenceTailWait{25};

bool IsFinalByte(char32_t c) {
  return c >= 0x40 && c <= 0x7E;
}
bool IsParameterByte(char32_t c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediateByte(char32_t c) {
  return c >= 0x20 && c <= 0x2F;
}

// The numeric parameters "a" or "a;b" of a sequence; -1 where one is absent.
struct Params {
  int first = -1;
  int second = -1;
};
std::optional<Params> ParseParams(std::string_view text) {
  Params params;
  int* current = &params.first;
  for (const char c : text) {
    if (c == ';') {
      if (current == &params.second) return std::nullopt;
      current = &params.second;
    } else if (c >= '0' && c <= '9') {
      *current = (*current < 0 ? 0 : *current) * 10 + (c - '0');
      if (*current > 999) return std::nullopt;
    } else {
      return std::nullopt;  // private markers (<, =, >, ?), intermediates
    }
  }
  return params;
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4 (Meta 8 dropped).
std::uint8_t Modifiers(int parameter) {
  return parameter >= 2 ? static_cast<std::uint8_t>((parameter - 1) & 7) : 0;
}

TermKey Function(int number, std::uint8_t modifiers) {
  return {Kind::kFunction, static_cast<std::uint8_t>(number), modifiers};
}

// The keys that end in the same letter after CSI and SS3.
std::optional<Kind> CursorKey(char32_t final_byte) {
  switch (final_byte) {
    case 'A':
      return Kind::kUp;
    case 'B':
      return Kind::kDown;
    case 'C':
      return Kind::kRight;
    case 'D':
      return Kind::kLeft;
    case 'H':
      return Kind::kHome;
    case 'F':
      return Kind::kEnd;
    case 'E':
    case 'G':
      return Kind::kCenter;
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ : the VT220 numbering of the editing and function keys.
std::optional<TermKey> TildeKey(int number, std::uint8_t modifiers) {
  static constexpr std::pair<int, Kind> kEditing[] = {
      {1, Kind::kHome}, {2, Kind::kIns},  {3, Kind::kDel},  {4, Kind::kEnd},
      {5, Kind::kPgUp}, {6, Kind::kPgDn}, {7, Kind::kHome}, {8, Kind::kEnd},
  };
  for (const auto& [n, kind] : kEditing) {
    if (n == number) return TermKey{kind, 0, modifiers};
  }
  // F1..F20 are 11..15, 17..21, 23..26, 28, 29, 31..34: gaps where the
  // VT220 keyboard had them.
  static constexpr std::array<int, 20> kFunctionCodes = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                                         23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < kFunctionCodes.size(); ++i) {
    if (kFunctionCodes[i] == number) return Function(static_cast<int>(i) + 1, modifiers);
  }
  return std::nullopt;
}

std::optional<TermKey> CsiKey(std::string_view param_text, char32_t final_byte) {
  const std::optional<Params> params = ParseParams(param_text);
  if (!params) return std::nullopt;
  const std::uint8_t modifiers = Modifiers(params->second);
  if (final_byte == '~') return TildeKey(params->first, modifiers);
  // Letter keys take "1;m" or nothing as parameters.
  if (params->first > 1) return std::nullopt;
  if (final_byte == 'Z') return TermKey{Kind::kBackTab, 0, 0};
  if (final_byte >= 'P' && final_byte <= 'S')
    return Function(static_cast<int>(final_byte - 'P') + 1, modifiers);
  if (const std::optional<Kind> kind = CursorKey(final_byte)) return TermKey{*kind, 0, modifiers};
  return std::nullopt;
}

std::optional<TermKey> Ss3Key(std::string_view param_text, char32_t final_byte) {
  // An old xterm form puts the modifier parameter alone here: ESC O 2 P.
  std::uint8_t modifiers = 0;
  if (param_text.size() == 1) modifiers = Modifiers(param_text[0] - '0');
  if (param_text.size() > 1) return std::nullopt;
  if (final_byte >= 'P' && final_byte <= 'S')
    return Function(static_cast<int>(final_byte - 'P') + 1, modifiers);
  if (const std::optional<Kind> kind = CursorKey(final_byte)) return TermKey{*kind, 0, modifiers};
  if (final_byte == 'M') return TermKey{Kind::kEnter, 0, modifiers};
  // The keypad in application mode: ESC O p..y are 0..9.
  if (final_byte >= 'p' && final_byte <= 'y')
    return TermKey{Kind::kKeypad, static_cast<std::uint8_t>('0' + (final_byte - 'p')), 0};
  static constexpr std::pair<char, char> kKeypad[] = {
      {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
  };
  for (const auto& [code, c] : kKeypad) {
    if (final_byte == static_cast<char32_t>(code))
      return TermKey{Kind::kKeypad, static_cast<std::uint8_t>(c), 0};
  }
  return std::nullopt;
}

}  // namespace

std::chrono::milliseconds KeyDecoder::PendingTimeout() const {
  if (!skipping_ && length_ <= 2) return std::chrono::milliseconds(0);
  return kSequenceTailWait;
}

void KeyDecoder::Feed(const TermInput& input, std::vector<pc::PcKey>& out) {
  if (!input.is_key) {
    FeedChar(input.ch, out);
    return;
  }
  TermKey key = input.key;
  if (length_ == 1 && !skipping_) {
    // ESC before a decoded key: some terminals send Alt-F1 as ESC ESC O P.
    Reset();
    key.modifiers |= kModAlt;
  } else if (Pending()) {
    Flush(out);
  }
  EmitKey(key, out);
}

void KeyDecoder::Flush(std::vector<pc::PcKey>& out) {
  if (!skipping_) {
    if (length_ == 1) Emit(pc::PcKey::Char(27), out);
    // ESC [ and ESC O alone were Alt-[ and Alt-Shift-O; a longer partial
    // sequence is dropped, never typed as characters.
    if (length_ == 2) Emit(PcKeyForAltChar(static_cast<unsigned char>(bytes_[1])), out);
  }
  skipping_ = false;
  Reset();
}

void KeyDecoder::FeedChar(char32_t c, std::vector<pc::PcKey>& out) {
  if (skipping_) {
    if (IsParameterByte(c) || IsIntermediateByte(c)) return;
    skipping_ = false;
    if (IsFinalByte(c)) return;
    // A control or non-ASCII character ends the overlong sequence and is itself typed.
  }
  if (length_ == 0) {
    if (c == kEsc) {
      bytes_[length_++] = static_cast<char>(kEsc);
    } else {
      Emit(PcKeyForChar(c), out);
    }
    return;
  }
  if (length_ == 1) {
    FeedAfterEsc(c, out);
    return;
  }
  const bool csi = bytes_[1] == '[';
  if (csi && length_ == 2 && c == '[') {
    bytes_[length_++] = '[';  // the Linux console's ESC [ [ A..E
    return;
  }
  if (csi && length_ == 3 && bytes_[2] == '[') {
    Reset();
    if (c >= 'A' && c <= 'E') {
      EmitKey(Function(static_cast<int>(c - 'A') + 1, 0), out);
    } else if (!IsFinalByte(c)) {
      FeedChar(c, out);  // cut short: the character is typed
    }
    return;
  }
  const bool continues = csi ? IsParameterByte(c) || IsIntermediateByte(c) : c >= '0' && c <= '9';
  if (continues) {
    if (length_ == bytes_.size()) {
      Reset();
      skipping_ = true;
    } else {
      bytes_[length_++] = static_cast<char>(c);
    }
    return;
  }
  if (IsFinalByte(c)) {
    FinishSequence(c, out);
    return;
  }
  // Anything else cuts the sequence short: ESC [ or ESC O alone were an Alt
  // key, a longer start is dropped; the character is typed.
  if (length_ == 2) Emit(PcKeyForAltChar(static_cast<unsigned char>(bytes_[1])), out);
  Reset();
  FeedChar(c, out);
}

void KeyDecoder::FeedAfterEsc(char32_t c, std::vector<pc::PcKey>& out) {
  if (c == '[' || c == 'O') {
    bytes_[length_++] = static_cast<char>(c);
    return;
  }
  if (c == kEsc) {
    Emit(pc::PcKey::Char(27), out);  // Esc, and this ESC starts anew
    return;
  }
  Reset();
  if (const std::optional<pc::PcKey> alt = PcKeyForAltChar(c)) {
    Emit(alt, out);
  } else {
    Emit(pc::PcKey::Char(27), out);
    FeedChar(c, out);
  }
}

void KeyDecoder::FinishSequence(char32_t final_byte, std::vector<pc::PcKey>& out) {
  const std::string_view params(bytes_.data() + 2, length_ - 2);
  const std::optional<TermKey> key =
      bytes_[1] == '[' ? CsiKey(params, final_byte) : Ss3Key(params, final_byte);
  Reset();
  if (key) EmitKey(*key, out);
}

void KeyDecoder::Emit(std::optional<pc::PcKey> key, std::vector<pc::PcKey>& out) {
  if (key) out.push_back(*key);
}

void KeyDecoder::EmitKey(TermKey key, std::vector<pc::PcKey>& out) {
  Emit(PcKeyFor(key, layout_), out);
}

std::vector<pc::PcKey> DecodeBurst(std::span<const TermInput> inputs, FunctionKeyLayout layout) {
  KeyDecoder decoder(layout);
  std::vector<pc::PcKey> keys;
  for (const TermInput& input : inputs)
    decoder.Feed(input, keys);
  decoder.Flush(keys);
  return keys;
}

std::vector<pc::PcKey> DecodeBytes(std::string_view bytes, FunctionKeyLayout layout) {
  std::vector<TermInput> inputs;
  for (const char32_t c : pc::DecodeUtf8(bytes))
    inputs.push_back(TermInput::Char(c));
  return DecodeBurst(inputs, layout);
}

}  // namespace host
