// SPDX-License-Identifier: GPL-2.0-or-later
// MIDI input through RtMidi: the ALSA sequencer, or a JACK server. The
// notes go into the PC's key queue (platform/keyboard.h) from RtMidi's own
// thread, which touches nothing else of the machine.
//
// Without a port named, a virtual input port "Quavermill" is opened for
// other programs to connect to; with one, the program connects to that
// port (a number from the list, or a name: whole, or a part that only one
// port's name holds). A port that goes away is said once on standard error;
// the input comes back by itself when a port of that name returns.
//
// The system: the ALSA sequencer when it can be opened, else a JACK server
// that runs (none is started); QUAVERMILL_MIDI_API=alsa or jack takes only
// that one.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct MidiPorts {
  std::string system;  // "ALSA", "JACK"
  std::vector<std::string> names;
};

// The ports the program can connect to; nothing, with the reason, when no
// MIDI system can be reached.
bool ListMidiPorts(MidiPorts* ports, std::string* why_not);

class MidiInput {
 public:
  // Opens the input, or nullptr with the reason (no MIDI system, no such
  // port). `messages`: where a port that went away is said (once).
  static std::unique_ptr<MidiInput> Open(const std::string& port, std::FILE* messages,
                                         std::string* why_not);
  ~MidiInput();  // closes the port; no note is queued after it returns
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // "ALSA port NAME", "JACK virtual port Quavermill", ...
  const std::string& Description() const;
  // False while the named port is away (the watcher looks every 250 ms: a
  // port that comes back under its name sooner is taken for the same).
  bool Connected() const;

  struct State;

 private:
  MidiInput() = default;
  std::unique_ptr<State> state_;
};

}  // namespace host
