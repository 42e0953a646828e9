// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/kitty_keys.h"

#include <array>
#include <utility>
#include <vector>

namespace host {
namespace {

using Kind = TermKey::Kind;

// The fields of a sequence: up to three, each of up to four sub-parameters;
// -1 where one is empty.
struct Fields {
  std::array<std::array<int, 4>, 3> value{};
  std::array<int, 3> subs{};  // sub-parameters given per field
  int count = 0;
};

std::optional<Fields> Split(std::string_view text) {
  Fields f;
  for (auto& field : f.value)
    field.fill(-1);
  f.count = 1;
  int sub = 0;
  f.subs[0] = 1;
  for (const char c : text) {
    if (c == ';') {
      if (f.count == 3) return std::nullopt;
      ++f.count;
      sub = 0;
      f.subs[static_cast<std::size_t>(f.count - 1)] = 1;
    } else if (c == ':') {
      if (++sub == 4) return std::nullopt;
      ++f.subs[static_cast<std::size_t>(f.count - 1)];
    } else if (c >= '0' && c <= '9') {
      int& v = f.value[static_cast<std::size_t>(f.count - 1)][static_cast<std::size_t>(sub)];
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 0x10FFFF) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return f;
}

// The US keyboard's set-1 make code for the unshifted character of a key.
std::optional<pc::KeySwitch> SwitchForCharacter(char32_t c) {
  static constexpr std::pair<char, std::uint8_t> kKeys[] = {
      {'1', 0x02},    {'2', 0x03},  {'3', 0x04},  {'4', 0x05},    {'5', 0x06}, {'6', 0x07},
      {'7', 0x08},    {'8', 0x09},  {'9', 0x0A},  {'0', 0x0B},    {'-', 0x0C}, {'=', 0x0D},
      {'\x7F', 0x0E}, {'\t', 0x0F}, {'q', 0x10},  {'w', 0x11},    {'e', 0x12}, {'r', 0x13},
      {'t', 0x14},    {'y', 0x15},  {'u', 0x16},  {'i', 0x17},    {'o', 0x18}, {'p', 0x19},
      {'[', 0x1A},    {']', 0x1B},  {'\r', 0x1C}, {'a', 0x1E},    {'s', 0x1F}, {'d', 0x20},
      {'f', 0x21},    {'g', 0x22},  {'h', 0x23},  {'j', 0x24},    {'k', 0x25}, {'l', 0x26},
      {';', 0x27},    {'\'', 0x28}, {'`', 0x29},  {'\\', 0x2B},   {'z', 0x2C}, {'x', 0x2D},
      {'c', 0x2E},    {'v', 0x2F},  {'b', 0x30},  {'n', 0x31},    {'m', 0x32}, {',', 0x33},
      {'.', 0x34},    {'/', 0x35},  {' ', 0x39},  {'\x1B', 0x01},
  };
  for (const auto& [ch, code] : kKeys)
    if (c == static_cast<unsigned char>(ch)) return pc::KeySwitch{code, false};
  return std::nullopt;
}

std::optional<pc::KeySwitch> SwitchForKey(TermKey key) {
  static constexpr std::pair<Kind, std::uint8_t> kCursorBlock[] = {
      {Kind::kUp, 0x48},   {Kind::kDown, 0x50}, {Kind::kLeft, 0x4B}, {Kind::kRight, 0x4D},
      {Kind::kHome, 0x47}, {Kind::kEnd, 0x4F},  {Kind::kPgUp, 0x49}, {Kind::kPgDn, 0x51},
      {Kind::kIns, 0x52},  {Kind::kDel, 0x53},
  };
  for (const auto& [kind, code] : kCursorBlock)
    if (key.kind == kind) return pc::KeySwitch{code, true};
  if (key.kind == Kind::kFunction && key.number >= 1 && key.number <= 10)
    return pc::KeySwitch{static_cast<std::uint8_t>(0x3A + key.number), false};
  if (key.kind == Kind::kFunction && (key.number == 11 || key.number == 12))
    return pc::KeySwitch{static_cast<std::uint8_t>(0x4C + key.number), false};
  return std::nullopt;
}

// The keypad's keys, which the protocol names by codes of their own.
struct KeypadKey {
  int code;
  std::uint8_t make;
  bool extended;
  std::optional<TermKey> key;  // without text (Num Lock off): the key it is
};
const KeypadKey* FindKeypadKey(int code) {
  static const KeypadKey kKeypad[] = {
      {57399, 0x52, false, TermKey{Kind::kIns}},    {57400, 0x4F, false, TermKey{Kind::kEnd}},
      {57401, 0x50, false, TermKey{Kind::kDown}},   {57402, 0x51, false, TermKey{Kind::kPgDn}},
      {57403, 0x4B, false, TermKey{Kind::kLeft}},   {57404, 0x4C, false, TermKey{Kind::kCenter}},
      {57405, 0x4D, false, TermKey{Kind::kRight}},  {57406, 0x47, false, TermKey{Kind::kHome}},
      {57407, 0x48, false, TermKey{Kind::kUp}},     {57408, 0x49, false, TermKey{Kind::kPgUp}},
      {57409, 0x53, false, TermKey{Kind::kDel}},    {57410, 0x35, true, std::nullopt},
      {57411, 0x37, false, std::nullopt},           {57412, 0x4A, false, std::nullopt},
      {57413, 0x4E, false, std::nullopt},           {57414, 0x1C, true, TermKey{Kind::kEnter}},
      {57417, 0x4B, false, TermKey{Kind::kLeft}},   {57418, 0x4D, false, TermKey{Kind::kRight}},
      {57419, 0x48, false, TermKey{Kind::kUp}},     {57420, 0x50, false, TermKey{Kind::kDown}},
      {57421, 0x49, false, TermKey{Kind::kPgUp}},   {57422, 0x51, false, TermKey{Kind::kPgDn}},
      {57423, 0x47, false, TermKey{Kind::kHome}},   {57424, 0x4F, false, TermKey{Kind::kEnd}},
      {57425, 0x52, false, TermKey{Kind::kIns}},    {57426, 0x53, false, TermKey{Kind::kDel}},
      {57427, 0x4C, false, TermKey{Kind::kCenter}},
  };
  for (const KeypadKey& k : kKeypad)
    if (k.code == code) return &k;
  return nullptr;
}

// A character key's PC key: Ctrl gives its control code, Alt its scan code,
// otherwise what it types (the text the terminal sent, else the key).
std::optional<pc::PcKey> CharacterKey(char32_t code, std::uint8_t modifiers, int text) {
  const bool alt = modifiers & kModAlt, ctrl = modifiers & kModCtrl;
  if (code == 27) return alt ? std::nullopt : std::optional(pc::PcKey::Char(27));
  if (code == 13) return pc::PcKey::Char(13);
  if (code == 127) return pc::PcKey::Char(8);
  if (code == 9) {
    if (modifiers & kModShift) return PcKeyFor({Kind::kBackTab}, FunctionKeyLayout::kXterm);
    return alt ? PcKeyForAltChar(9) : std::optional(pc::PcKey::Char(9));
  }
  if (alt && !ctrl) return PcKeyForAltChar(code);
  if (ctrl && !alt) {
    if (code >= 'a' && code <= 'z')
      return pc::PcKey::Char(static_cast<std::uint8_t>(code - 'a' + 1));
    if (code == ' ') return PcKeyForChar(0);
    if (code >= '[' && code <= ']')
      return pc::PcKey::Char(static_cast<std::uint8_t>(code - '[' + 27));
    return std::nullopt;
  }
  if (alt || ctrl) return std::nullopt;
  if (text > 0) return PcKeyForChar(static_cast<char32_t>(text));
  if ((modifiers & kModShift) && code >= 'a' && code <= 'z') return PcKeyForChar(code - 32);
  return PcKeyForChar(code);
}

}  // namespace

bool IsKittySequence(std::string_view params, char32_t final_byte) {
  return final_byte == 'u' || params.find(':') != std::string_view::npos;
}

std::optional<KittyEvent> ParseKittySequence(std::string_view params, char32_t final_byte,
                                             FunctionKeyLayout layout) {
  if (final_byte == 'u' && params.starts_with('?')) {
    const auto f = Split(params.substr(1));
    if (!f || f->count != 1 || f->value[0][0] < 0) return std::nullopt;
    return KittyEvent{KittyEvent::Kind::kFlagsAnswer, std::nullopt, {}, f->value[0][0]};
  }
  const auto f = Split(params);
  if (!f) return std::nullopt;
  const int mod_param = f->value[1][0];
  const std::uint8_t modifiers =
      mod_param >= 2 ? static_cast<std::uint8_t>((mod_param - 1) & 7) : 0;
  const int event = f->value[1][1];
  KittyEvent out;
  out.kind = event == 3   ? KittyEvent::Kind::kRelease
             : event == 2 ? KittyEvent::Kind::kRepeat
                          : KittyEvent::Kind::kPress;
  const bool release = out.kind == KittyEvent::Kind::kRelease;
  auto key_event = [&](TermKey key) {
    key.modifiers = modifiers;
    out.from = SwitchForKey(key).value_or(pc::KeySwitch{});
    if (!release) out.key = PcKeyFor(key, layout);
    return out;
  };
  const int code = f->value[0][0];
  if (final_byte == 'u') {
    if (code < 0) return std::nullopt;
    if (const KeypadKey* pad = FindKeypadKey(code)) {
      out.from = {pad->make, pad->extended};
      if (release) return out;
      const int text = f->value[2][0];
      if (text > 0) {
        out.key = PcKeyForChar(static_cast<char32_t>(text));
      } else if (pad->key) {
        TermKey key = *pad->key;
        key.modifiers = modifiers;
        out.key = PcKeyFor(key, layout);
      }
      return out;
    }
    // The protocol's own codes for keys with no character (modifier keys,
    // Caps Lock, F13 and beyond, media keys) give nothing to the PC.
    if (code >= 57344 && code <= 63743) return out;
    out.from = SwitchForCharacter(static_cast<char32_t>(code)).value_or(pc::KeySwitch{});
    if (!release) out.key = CharacterKey(static_cast<char32_t>(code), modifiers, f->value[2][0]);
    return out;
  }
  if (final_byte == '~') {
    const auto key = TildeKey(code, modifiers);
    if (!key) return std::nullopt;
    return key_event(*key);
  }
  if (code > 1) return std::nullopt;
  if (final_byte >= 'P' && final_byte <= 'S')
    return key_event({Kind::kFunction, static_cast<std::uint8_t>(final_byte - 'P' + 1)});
  if (const auto kind = CursorKeyOfFinal(final_byte)) return key_event({*kind});
  return std::nullopt;
}

}  // namespace host
