// SPDX-License-Identifier: GPL-2.0-or-later
// The host thread: waits on the terminal and a wake pipe, turns what the
// terminal sends into PC keys, and redraws what changed on the PC's screen.
// It alone calls curses while it runs.
#pragma once

#include <optional>
#include <string>

#include "host/key_mapping.h"
#include "host/terminal_colours.h"
#include "host/terminal_glyphs.h"
#include "host/terminal_input.h"

namespace host {

// A byte on the wake pipe that ends the loop (terminal_guard.h has the others).
inline constexpr char kWakeQuit = 'q';

struct LoopConfig {
  int input_fd = 0;
  int output_fd = 1;
  int wake_fd = -1;  // the read end of the wake pipe
  ColourMode colours = ColourMode::kColour16;
  GlyphStyle glyphs = GlyphStyle::kFancy;
  FunctionKeyLayout function_keys = FunctionKeyLayout::kXterm;
  // Ask for key releases by the kitty keyboard protocol: the query at
  // start, the enhancement pushed only when the terminal answers it, and
  // popped before the loop ends. `reset` is the emergency restore's string
  // without the pop, which the loop puts before it once it has pushed.
  bool ask_key_releases = false;
  std::string reset;
  // The terminal's single-byte character set, when its locale has one.
  std::optional<SingleByteCharset> charset;
};

// Runs until kWakeQuit arrives. When the terminal goes away (hang-up, or
// reads that keep finding no byte), or a stop signal arrives, it stops the
// program (StopProgramFromHost) and keeps waiting for kWakeQuit. Bytes that
// are no character are dropped.
void RunTerminalLoop(const LoopConfig& config);

}  // namespace host
