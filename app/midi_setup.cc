// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/midi_setup.h"

#include <string>

namespace app {

std::unique_ptr<host::MidiInput> OpenMidi(const EditorOptions& options, std::FILE* messages) {
  std::string why_not;
  auto midi = host::MidiInput::Open(options.midi_port, messages, &why_not);
  if (!midi)
    std::fprintf(messages, "quavermill: no MIDI input (%s); running without\n", why_not.c_str());
  return midi;
}

int PrintMidiPorts(std::FILE* out, std::FILE* err) {
  host::MidiPorts ports;
  std::string why_not;
  if (!host::ListMidiPorts(&ports, &why_not)) {
    std::fprintf(err, "quavermill: no MIDI system (%s)\n", why_not.c_str());
    return 1;
  }
  std::string text = ports.system + " MIDI ports:\n";
  if (ports.names.empty()) text += "  (none)\n";
  for (std::size_t i = 0; i < ports.names.size(); ++i)
    text += "  " + std::to_string(i) + ": " + ports.names[i] + "\n";
  return WriteInformation(text, out, err);
}

}  // namespace app
