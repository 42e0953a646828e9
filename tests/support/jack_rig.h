// SPDX-License-Identifier: GPL-2.0-or-later
// A private JACK server on its dummy driver (no sound card), and a JACK
// client with a MIDI output port that sends the bytes a test gives, as a
// MIDI keyboard's driver would: for the MIDI input's tests, in process.
//
//   qm_test::JackServer jack;           // sets JACK_DEFAULT_SERVER for this process
//   ASSERT_TRUE(jack.Start(&why)) << why;
//   qm_test::JackMidiSender keys;
//   ASSERT_TRUE(keys.Open("keys", &why)) << why;
//   keys.Send({0x90, 60, 100});
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qm_test {

class JackServer {
 public:
  ~JackServer();  // ends the server
  // Starts jackd -d dummy under a name of this process's own and waits until
  // a client can connect; false with the reason (no jackd, it did not come up).
  bool Start(std::string* why);

 private:
  bool StartOnce(const std::string& name, std::string* why);

  pid_t pid_ = -1;
  std::string name_;
};

class JackMidiSender {
 public:
  ~JackMidiSender() { Close(); }
  // A client `name` with one MIDI output port "out" ("name:out").
  bool Open(const std::string& name, std::string* why);
  // Connects the output to a port ("Quavermill:Quavermill").
  bool Connect(const std::string& destination, std::string* why);
  // Sent as one JACK MIDI event in the next process cycle, in order.
  void Send(std::vector<std::uint8_t> bytes);
  // Sends nothing more and leaves the server: its port goes away.
  void Close();
  std::string PortName() const { return name_ + ":out"; }
  // The process cycles run so far; a test waits for a cycle after a send.
  std::uint64_t Cycles();
  // The steady time (ns) at the start of the cycle that wrote the last event
  // sent, 0 while it waits; the time a measurement counts from.
  std::int64_t LastSentNs();

 private:
  static int Process(std::uint32_t frames, void* self);

  void* client_ = nullptr;  // jack_client_t
  void* port_ = nullptr;    // jack_port_t
  std::string name_;
  std::mutex mutex_;
  std::deque<std::vector<std::uint8_t>> pending_;
  std::uint64_t cycles_ = 0;
  std::int64_t last_sent_ns_ = 0;
};

}  // namespace qm_test
