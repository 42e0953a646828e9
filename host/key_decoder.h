// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input to PC keys: a pure state machine, with no curses and no clock.
//
// The input is what ncurses hands over: typed characters, and keys that
// terminfo decoded. What terminfo does not describe arrives as raw bytes,
// ESC first; the decoder reads the common forms itself:
//   ESC c                  Alt-c (ESC and the next byte in the same read)
//   ESC [ params final     CSI: arrows, Home/End, ~ keys, F1..F4, Shift-Tab,
//                          xterm's modifier parameter (ESC [17;2~ is Shift-F6)
//   ESC O [digit] final    SS3: F1..F4, arrows, the keypad in application mode
//   ESC [ [ A..E           the Linux console's F1..F5
//   ESC [ ... u, and CSI with ':' sub-parameters: the kitty keyboard
//                          protocol's key events, with the key that typed
//                          each and its releases (kitty_keys.h), and the
//                          answer to its query
// A lone ESC, ESC [ and ESC O are decided when no more input comes (Flush):
// Esc, Alt-[ and Alt-O.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "host/key_mapping.h"
#include "platform/keyboard.h"

namespace host {

// One unit of terminal input: a character (a byte, or a wide character the
// locale decoded) or a key that terminfo decoded.
struct TermInput {
  bool is_key = false;
  char32_t ch = 0;
  TermKey key{};
  static TermInput Char(char32_t c) { return {false, c, {}}; }
  static TermInput Key(TermKey k) { return {true, 0, k}; }
};

// What the decoder gives: a PC key (with the key that typed it, where the
// terminal says), a key let go, or the terminal's answer to the kitty
// keyboard protocol's query.
struct DecodedKey {
  enum class Kind : std::uint8_t { kPress, kRelease, kKeyboardFlags };
  Kind kind = Kind::kPress;
  pc::PcKey key{};       // kPress
  pc::KeySwitch from{};  // kPress, kRelease; code 0: not known
  bool repeat = false;   // kPress: the terminal said it is a repeat
  int flags = 0;         // kKeyboardFlags
  friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(FunctionKeyLayout layout = FunctionKeyLayout::kXterm) : layout_(layout) {}

  // Takes one unit; appends what it completes.
  void Feed(const TermInput& input, std::vector<DecodedKey>& out);
  // No more input came in time: decides what the pending bytes were.
  void Flush(std::vector<DecodedKey>& out);
  // The same, the PC keys alone.
  void Feed(const TermInput& input, std::vector<pc::PcKey>& out);
  void Flush(std::vector<pc::PcKey>& out);

  // True while the bytes read so far may be the start of a longer sequence.
  bool Pending() const { return length_ > 0 || skipping_; }
  // How long the host waits for the rest of a pending sequence before Flush.
  // ncurses hands over ESC, ESC [ and ESC O as characters only after its own
  // escape delay (or with the next byte already read), so those need no
  // second wait; a longer partial sequence is a terminal's write that was cut
  // in two, and its tail is due at once.
  std::chrono::milliseconds PendingTimeout() const;

 private:
  using Out = std::vector<DecodedKey>;
  void FeedChar(char32_t c, Out& out);
  void FeedAfterEsc(char32_t c, Out& out);
  void FinishSequence(char32_t final_byte, Out& out);
  void Emit(std::optional<pc::PcKey> key, Out& out);
  void EmitKey(TermKey key, Out& out);
  void Reset() { length_ = 0; }

  FunctionKeyLayout layout_;
  // The pending sequence, ESC first; bounded, a longer one is skipped. Room
  // for a kitty key event with its modifiers and a character of text.
  std::array<char, 40> bytes_{};
  std::size_t length_ = 0;
  bool skipping_ = false;  // inside an overlong sequence, until its final byte
};

// Feeds a whole burst and flushes: what the keys are when nothing follows.
std::vector<pc::PcKey> DecodeBurst(std::span<const TermInput> inputs,
                                   FunctionKeyLayout layout = FunctionKeyLayout::kXterm);
// The same for raw terminal bytes (UTF-8 decoded first), as the fallback
// decoder sees them when terminfo knows none of the keys.
std::vector<pc::PcKey> DecodeBytes(std::string_view bytes,
                                   FunctionKeyLayout layout = FunctionKeyLayout::kXterm);
// Everything the bytes give, releases and answers too.
std::vector<DecodedKey> DecodeEvents(std::string_view bytes,
                                     FunctionKeyLayout layout = FunctionKeyLayout::kXterm);

}  // namespace host
