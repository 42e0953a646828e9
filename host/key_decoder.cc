// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_decoder.h"

#include <optional>

#include "host/kitty_keys.h"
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
  if (const std::optional<Kind> kind = CursorKeyOfFinal(final_byte))
    return TermKey{*kind, 0, modifiers};
  return std::nullopt;
}

std::optional<TermKey> Ss3Key(std::string_view param_text, char32_t final_byte) {
  // An old xterm form puts the modifier parameter alone here: ESC O 2 P.
  std::uint8_t modifiers = 0;
  if (param_text.size() == 1) modifiers = Modifiers(param_text[0] - '0');
  if (param_text.size() > 1) return std::nullopt;
  if (final_byte >= 'P' && final_byte <= 'S')
    return Function(static_cast<int>(final_byte - 'P') + 1, modifiers);
  if (const std::optional<Kind> kind = CursorKeyOfFinal(final_byte))
    return TermKey{*kind, 0, modifiers};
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

void KeyDecoder::Feed(const TermInput& input, Out& out) {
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

void KeyDecoder::Flush(Out& out) {
  if (!skipping_) {
    if (length_ == 1) Emit(pc::PcKey::Char(27), out);
    // ESC [ and ESC O alone were Alt-[ and Alt-Shift-O; a longer partial
    // sequence is dropped, never typed as characters.
    if (length_ == 2) Emit(PcKeyForAltChar(static_cast<unsigned char>(bytes_[1])), out);
  }
  skipping_ = false;
  Reset();
}

void KeyDecoder::FeedChar(char32_t c, Out& out) {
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

void KeyDecoder::FeedAfterEsc(char32_t c, Out& out) {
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

void KeyDecoder::FinishSequence(char32_t final_byte, Out& out) {
  const std::string_view params(bytes_.data() + 2, length_ - 2);
  if (bytes_[1] == '[' && IsKittySequence(params, final_byte)) {
    const std::optional<KittyEvent> e = ParseKittySequence(params, final_byte, layout_);
    Reset();
    if (!e) return;
    using K = KittyEvent::Kind;
    if (e->kind == K::kFlagsAnswer) {
      out.push_back({DecodedKey::Kind::kKeyboardFlags, {}, {}, false, e->flags});
    } else if (e->kind == K::kRelease) {
      if (e->from.code != 0) out.push_back({DecodedKey::Kind::kRelease, {}, e->from, false, 0});
    } else if (e->key) {
      out.push_back({DecodedKey::Kind::kPress, *e->key, e->from, e->kind == K::kRepeat, 0});
    }
    return;
  }
  const std::optional<TermKey> key =
      bytes_[1] == '[' ? CsiKey(params, final_byte) : Ss3Key(params, final_byte);
  Reset();
  if (key) EmitKey(*key, out);
}

void KeyDecoder::Emit(std::optional<pc::PcKey> key, Out& out) {
  if (key) out.push_back({DecodedKey::Kind::kPress, *key, {}, false, 0});
}

void KeyDecoder::EmitKey(TermKey key, Out& out) {
  Emit(PcKeyFor(key, layout_), out);
}

namespace {

void PressesOnly(const std::vector<DecodedKey>& events, std::vector<pc::PcKey>& out) {
  for (const DecodedKey& e : events)
    if (e.kind == DecodedKey::Kind::kPress) out.push_back(e.key);
}

}  // namespace

void KeyDecoder::Feed(const TermInput& input, std::vector<pc::PcKey>& out) {
  Out events;
  Feed(input, events);
  PressesOnly(events, out);
}

void KeyDecoder::Flush(std::vector<pc::PcKey>& out) {
  Out events;
  Flush(events);
  PressesOnly(events, out);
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

std::vector<DecodedKey> DecodeEvents(std::string_view bytes, FunctionKeyLayout layout) {
  KeyDecoder decoder(layout);
  std::vector<DecodedKey> events;
  for (const char32_t c : pc::DecodeUtf8(bytes))
    decoder.Feed(TermInput::Char(c), events);
  decoder.Flush(events);
  return events;
}

}  // namespace host
