// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's MIDI input: a virtual port, or the one --midi names; with
// no MIDI system (or no such port), one line that says so, and the program
// runs on without. --midi list prints the ports.
#pragma once

#include <cstdio>
#include <memory>

#include "app/options.h"
#include "host/midi_input.h"

namespace app {

// Call with the host up, so that the terminal host keeps the line and shows
// it after the terminal is given back. A port that goes away later is said
// on `messages` too, once.
std::unique_ptr<host::MidiInput> OpenMidi(const EditorOptions& options, std::FILE* messages);

// "quavermill --midi list": the system and one port a line, numbered as
// --midi takes them; 0, or 1 with the reason on err when no MIDI system can
// be reached.
int PrintMidiPorts(std::FILE* out, std::FILE* err);

}  // namespace app
