// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/jack_rig.h"

#include <errno.h>
#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace qm_test {
namespace {

void Quiet(const char*) {}

}  // namespace

JackServer::~JackServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool JackServer::Start(std::string* why) {
  // Servers of other test runs on the machine share JACK's registry, and a
  // start can lose a race for it: a few tries, each under a new name.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (StartOnce("qm-test-" + std::to_string(getpid()) + "-" + std::to_string(attempt), why))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

bool JackServer::StartOnce(const std::string& name, std::string* why) {
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
  name_ = name;
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  // 128 frames at 48 kHz: a cycle every 2.7 ms.
  std::vector<std::string> args = {"jackd", "--no-realtime", "-n", name_, "-d", "dummy",
                                   "-r",    "48000",         "-p", "128"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // The server ends with this process, also when a test dies before its
  // destructor runs.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp("jackd", argv.data());
    _exit(127);
  }
  if (pid_ < 0) {
    pid_ = -1;
    *why = "cannot start jackd (scripts/install-deps.sh --test installs jackd2)";
    return false;
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < give_up) {
    jack_status_t status{};
    if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status)) {
      jack_client_close(probe);
      return true;
    }
    int exited = 0;
    if (waitpid(pid_, &exited, WNOHANG) == pid_) {
      pid_ = -1;
      *why = WIFEXITED(exited) && WEXITSTATUS(exited) == 127
                 ? "cannot start jackd (scripts/install-deps.sh --test installs jackd2)"
                 : "jackd ended at start";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *why = "jackd did not come up in 30 s";
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return false;
}

bool JackMidiSender::Open(const std::string& name, std::string* why) {
  name_ = name;
  jack_status_t status{};
  jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (client == nullptr) {
    *why = "cannot open the JACK client " + name;
    return false;
  }
  client_ = client;
  port_ = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (port_ == nullptr || jack_set_process_callback(client, &Process, this) != 0 ||
      jack_activate(client) != 0) {
    *why = "cannot set up the JACK client " + name;
    return false;
  }
  return true;
}

bool JackMidiSender::Connect(const std::string& destination, std::string* why) {
  auto* client = static_cast<jack_client_t*>(client_);
  const int rc = jack_connect(client, PortName().c_str(), destination.c_str());
  if (rc != 0 && rc != EEXIST) {
    *why = "cannot connect " + PortName() + " to " + destination + " (" + std::to_string(rc) +
           "); the server's ports:";
    if (const char** ports = jack_get_ports(client, nullptr, nullptr, 0)) {
      for (int i = 0; ports[i] != nullptr; ++i)
        *why += std::string(" ") + ports[i];
      jack_free(ports);
    }
    return false;
  }
  return true;
}

void JackMidiSender::Send(std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(bytes));
  last_sent_ns_ = 0;
}

std::int64_t JackMidiSender::LastSentNs() {
  std::lock_guard lock(mutex_);
  return last_sent_ns_;
}

std::uint64_t JackMidiSender::Cycles() {
  std::lock_guard lock(mutex_);
  return cycles_;
}

void JackMidiSender::Close() {
  if (client_ == nullptr) return;
  auto* client = static_cast<jack_client_t*>(client_);
  jack_deactivate(client);
  jack_client_close(client);
  client_ = nullptr;
  port_ = nullptr;
}

int JackMidiSender::Process(std::uint32_t frames, void* self) {
  auto* s = static_cast<JackMidiSender*>(self);
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  void* buffer = jack_port_get_buffer(static_cast<jack_port_t*>(s->port_), frames);
  jack_midi_clear_buffer(buffer);
  // The test's thread holds the lock only to queue: a cycle that finds it
  // held sends next time.
  std::unique_lock lock(s->mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  std::uint32_t frame = 0;
  while (!s->pending_.empty() && frame < frames) {
    const std::vector<std::uint8_t>& e = s->pending_.front();
    if (jack_midi_event_write(buffer, frame++, e.data(), e.size()) != 0) break;
    s->pending_.pop_front();
    if (s->pending_.empty()) s->last_sent_ns_ = now;
  }
  ++s->cycles_;
  return 0;
}

}  // namespace qm_test
