// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/midi_input.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "host/midi_parser.h"
#include "platform/keyboard.h"

namespace host {
namespace {

constexpr const char* kClientName = "Quavermill";
constexpr const char* kVirtualPortName = "Quavermill";
// How often the connected port is looked for.
constexpr std::chrono::milliseconds kWatchInterval{250};

// The libraries' own diagnostics (ALSA's "cannot open /dev/snd/seq",
// JACK's "cannot connect to server socket") would reach the terminal's
// stderr log; the reason that matters comes back in why_not.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}
void QuietRtMidi(RtMidiError::Type, const std::string&, void*) {}
// Keeps RtMidi's last error for the caller (RtMidi says some failures only
// through its error callback).
void KeepRtMidiError(RtMidiError::Type, const std::string& text, void* where) {
  *static_cast<std::string*>(where) = text;
}

void SilenceLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
  });
}

// A JACK server runs: RtMidi's JACK client would otherwise be left without
// one and fail on first use.
bool JackServerRuns() {
  jack_status_t status{};
  jack_client_t* probe = jack_client_open("Quavermill probe", JackNoStartServer, &status);
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

// The ALSA sequencer can be opened: RtMidi would say otherwise on stderr.
bool AlsaSequencerOpens() {
  snd_seq_t* probe = nullptr;
  if (snd_seq_open(&probe, "default", SND_SEQ_OPEN_INPUT, 0) < 0) return false;
  snd_seq_close(probe);
  return true;
}

struct System {
  RtMidi::Api api;
  const char* name;
  bool (*present)();
  const char* absent;  // why not, when it is not
};
constexpr System kSystems[] = {
    {RtMidi::LINUX_ALSA, "ALSA", &AlsaSequencerOpens, "no ALSA sequencer"},
    {RtMidi::UNIX_JACK, "JACK", &JackServerRuns, "no JACK server runs"},
};

// An RtMidiIn on the first system that answers, or the reason none does.
std::unique_ptr<RtMidiIn> OpenClient(const System** system, std::string* why_not) {
  SilenceLibraries();
  const char* asked = std::getenv("QUAVERMILL_MIDI_API");
  std::string reasons;
  for (const System& s : kSystems) {
    if (asked != nullptr && *asked != '\0' && RtMidi::getApiName(s.api) != asked) continue;
    if (!s.present()) {
      reasons += std::string(reasons.empty() ? "" : ", ") + s.absent;
      continue;
    }
    try {
      auto client = std::make_unique<RtMidiIn>(s.api, kClientName);
      client->setErrorCallback(&QuietRtMidi, nullptr);
      *system = &s;
      return client;
    } catch (const RtMidiError& e) {
      reasons += std::string(reasons.empty() ? "" : ", ") + e.getMessage();
    }
  }
  *why_not = reasons.empty() ? std::string("no MIDI system named ") + asked : reasons;
  return nullptr;
}

std::vector<std::string> PortNames(RtMidiIn& client) {
  std::vector<std::string> names;
  const unsigned count = client.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    names.push_back(client.getPortName(i));
  return names;
}

// A port by number or by name (whole, or a part only one name holds).
std::optional<unsigned> FindPort(const std::vector<std::string>& names, const std::string& port,
                                 std::string* why_not) {
  if (!port.empty() && port.size() <= 4 &&
      port.find_first_not_of("0123456789") == std::string::npos) {
    const unsigned n = static_cast<unsigned>(std::stoul(port));
    if (n < names.size()) return n;
    *why_not = "no MIDI port number " + port;
    return std::nullopt;
  }
  const auto exact = std::find(names.begin(), names.end(), port);
  if (exact != names.end()) return static_cast<unsigned>(exact - names.begin());
  std::optional<unsigned> found;
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i].find(port) == std::string::npos) continue;
    if (found) {
      *why_not = "more than one MIDI port is named \"" + port + "\"";
      return std::nullopt;
    }
    found = i;
  }
  if (!found) *why_not = "no MIDI port \"" + port + "\"";
  return found;
}

}  // namespace

struct MidiInput::State {
  const System* system = nullptr;
  std::unique_ptr<RtMidiIn> input;   // nullptr while the named port is away
  std::unique_ptr<RtMidiIn> lister;  // the watcher's own client: never used by two threads
  std::string description;
  std::string port_name;  // of the port connected to; empty: the virtual port
  std::FILE* messages = nullptr;
  MidiParser parser;  // RtMidi's thread, once `accepting` says the input is set up
  std::atomic<bool> accepting{false};

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  bool connected = false;
  bool said_gone = false;
  std::thread watcher;

  std::string error;  // RtMidi's last, for the input's client

  static void OnMessage(double, std::vector<unsigned char>* message, void* self);
  // A client of its own for the input, its messages to the parser.
  void NewInput(std::unique_ptr<RtMidiIn> client);
  // Connects the input to port n of its list; false with the reason.
  bool Connect(unsigned n, std::string* why_not);
  void Watch();
  // Whether the port is there: closes the input, or reopens it when
  // `reconnect`; the watcher's step, under the mutex.
  void CheckPort(bool reconnect);
};

void MidiInput::State::NewInput(std::unique_ptr<RtMidiIn> client) {
  accepting.store(false);
  input = std::move(client);
  parser = MidiParser{};
  error.clear();
  input->setErrorCallback(&KeepRtMidiError, &error);
  // Everything reaches the parser, which reads notes only: system
  // exclusive ends running status, as on the cable.
  input->ignoreTypes(false, false, false);
  input->setCallback(&State::OnMessage, this);
  // RtMidi hands the callback over without a barrier: this one orders the
  // parser's reset before its first message.
  accepting.store(true, std::memory_order_release);
}

bool MidiInput::State::Connect(unsigned n, std::string* why_not) {
  input->openPort(n, kClientName);
  if (input->isPortOpen() && error.empty()) return true;
  *why_not = "cannot connect to the MIDI port \"" + port_name + "\"";
  return false;
}

void MidiInput::State::OnMessage(double, std::vector<unsigned char>* message, void* self) {
  auto* s = static_cast<State*>(self);
  if (!s->accepting.load(std::memory_order_acquire)) return;
  const auto arrived = std::chrono::steady_clock::now();
  s->parser.Feed(*message, [arrived](const MidiNoteMessage& m) {
    pc::PushMidiNote({m.on, m.channel, m.note, m.velocity, arrived});
  });
}

void MidiInput::State::Watch() {
  std::unique_lock lock(mutex);
  while (!wake.wait_for(lock, kWatchInterval, [this] { return stopping; }))
    CheckPort(true);
}

void MidiInput::State::CheckPort(bool reconnect) {
  const std::vector<std::string> names = PortNames(*lister);
  const auto at = std::find(names.begin(), names.end(), port_name);
  if (connected && at == names.end()) {
    connected = false;
    // A client of its own goes with it; a new one connects when it is back.
    input->cancelCallback();
    input.reset();
    if (!said_gone && messages != nullptr) {
      std::fprintf(messages,
                   "quavermill: the MIDI port \"%s\" went away; the program runs on without "
                   "it until it comes back\n",
                   port_name.c_str());
      std::fflush(messages);
    }
    said_gone = true;
  } else if (reconnect && !connected && at != names.end()) {
    try {
      NewInput(std::make_unique<RtMidiIn>(system->api, kClientName));
      // The index may differ from the lister's when ports come and go
      // between the two lists: look again with the input's own.
      std::string ignored;
      const auto n = FindPort(PortNames(*input), port_name, &ignored);
      connected = n && Connect(*n, &ignored);
    } catch (const RtMidiError&) {
      connected = false;
    }
    if (!connected && input) {
      input->cancelCallback();
      input.reset();
    }
  }
}

bool ListMidiPorts(MidiPorts* ports, std::string* why_not) {
  const System* system = nullptr;
  const std::unique_ptr<RtMidiIn> client = OpenClient(&system, why_not);
  if (!client) return false;
  ports->system = system->name;
  ports->names = PortNames(*client);
  return true;
}

std::unique_ptr<MidiInput> MidiInput::Open(const std::string& port, std::FILE* messages,
                                           std::string* why_not) {
  auto state = std::make_unique<State>();
  std::unique_ptr<RtMidiIn> client = OpenClient(&state->system, why_not);
  if (!client) return nullptr;
  state->messages = messages;
  state->NewInput(std::move(client));
  RtMidiIn& input = *state->input;
  const std::string system = state->system->name;
  if (port.empty()) {
    input.openVirtualPort(kVirtualPortName);
    if (!state->error.empty()) {
      *why_not = "cannot open a virtual MIDI port: " + state->error;
      return nullptr;
    }
    state->description = system + " virtual port " + kVirtualPortName;
  } else {
    const auto n = FindPort(PortNames(input), port, why_not);
    if (!n) return nullptr;
    state->port_name = input.getPortName(*n);
    if (!state->Connect(*n, why_not)) return nullptr;
    state->connected = true;
    state->description = system + " port " + state->port_name;
    state->lister = std::make_unique<RtMidiIn>(state->system->api, "Quavermill watcher");
    state->lister->setErrorCallback(&QuietRtMidi, nullptr);
    state->watcher = std::thread([s = state.get()] { s->Watch(); });
  }
  std::unique_ptr<MidiInput> out(new MidiInput);
  out->state_ = std::move(state);
  return out;
}

MidiInput::~MidiInput() {
  if (state_->watcher.joinable()) {
    {
      std::lock_guard lock(state_->mutex);
      state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->watcher.join();
    // A port that went away since the watcher last looked is said too.
    std::lock_guard lock(state_->mutex);
    state_->CheckPort(false);
  }
  if (state_->input) {
    state_->input->cancelCallback();
    state_->input->closePort();
  }
}

bool MidiInput::Connected() const {
  std::lock_guard lock(state_->mutex);
  return state_->port_name.empty() || state_->connected;
}

const std::string& MidiInput::Description() const {
  return state_->description;
}

}  // namespace host
