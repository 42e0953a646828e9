// SPDX-License-Identifier: GPL-2.0-or-later
// The key events of terminals that speak the kitty keyboard protocol, with
// the progressive enhancements the terminal host asks for (kKittyFlags):
// every key as an escape sequence, with its event type (press, repeat,
// release) and the text it types. A pure parser of one CSI sequence's
// parameters and final byte.
//
//   CSI code[:alternates] [; modifiers[:event] [; text:text...]] u
//   CSI 1 ; modifiers:event  A..D H F P Q S     the cursor keys, F1, F2, F4
//   CSI number ; modifiers:event ~              editing keys, F3, F5..F12
//   CSI ? flags u                               the answer to CSI ? u
//
// Modifiers are 1 + bits (Shift 1, Alt 2, Ctrl 4; Super and the rest are
// dropped); events 1 press, 2 repeat, 3 release. A key is named by the
// code of its unshifted key in the layout, so its press and its release
// give the same KeySwitch (the key of a US keyboard with that character,
// or of the PC's cursor block and keypad).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/key_mapping.h"
#include "platform/key_switches.h"
#include "platform/keyboard.h"

namespace host {

// What the terminal host asks for: 1 disambiguate, 2 report event types,
// 8 report all keys as escape codes (so that typing keys have releases
// too), 16 report the associated text (so that Shift and the layout give
// their characters).
inline constexpr int kKittyFlags = 1 | 2 | 8 | 16;

struct KittyEvent {
  enum class Kind : std::uint8_t { kPress, kRepeat, kRelease, kFlagsAnswer };
  Kind kind = Kind::kPress;
  std::optional<pc::PcKey> key;  // a press or repeat: the PC key, if the PC has one
  pc::KeySwitch from{};          // the key pressed or let go (code 0: none the PC has)
  int flags = 0;                 // kFlagsAnswer
  friend bool operator==(const KittyEvent&, const KittyEvent&) = default;
};

// Whether a CSI sequence is in the protocol's forms that the legacy parser
// does not read: final 'u', or parameters with ':' sub-parameters.
bool IsKittySequence(std::string_view params, char32_t final_byte);

// The event of one such sequence (params: the bytes between CSI and the
// final byte); nothing for a malformed one.
std::optional<KittyEvent> ParseKittySequence(std::string_view params, char32_t final_byte,
                                             FunctionKeyLayout layout);

}  // namespace host
