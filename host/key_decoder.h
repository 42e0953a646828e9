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

class KeyDecoder {
 public:
  explicit KeyDecoder(FunctionKeyLayout layout = FunctionKeyLayout::kXterm) : layout_(layout) {}

  // Takes one unit; appends the PC keys it completes.
  void Feed(const TermInput& input, std::vector<pc::PcKey>& out);
  // No more input came in time: decides what the pending bytes were.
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
  void FeedChar(char32_t c, std::vector<pc::PcKey>& out);
  void FeedAfterEsc(char32_t c, std::vector<pc::PcKey>& out);
  void FinishSequence(char32_t final_byte, std::vector<pc::PcKey>& out);
  void Emit(std::optional<pc::PcKey> key, std::vector<pc::PcKey>& out);
  void EmitKey(TermKey key, std::vector<pc::PcKey>& out);
  void Reset() { length_ = 0; }

  FunctionKeyLayout layout_;
  // The pending sequence, ESC first; bounded, a longer one is skipped.
  std::array<char, 24> bytes_{};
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

}  // namespace host
