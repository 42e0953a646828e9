// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard as the program reads it: a queue of keys, each an ASCII
// code, or 0 and a scan code for an extended key.
//
// Hosts push keys from their own threads without the machine lock; the
// foreground reads them, letting go of the machine lock while it waits, so
// that the tick runs on.
#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

struct PcKey {
  std::uint8_t ascii = 0;  // 0: an extended key, named by scan
  std::uint8_t scan = 0;
  static constexpr PcKey Char(std::uint8_t c) { return {c, 0}; }
  static constexpr PcKey Extended(std::uint8_t s) { return {0, s}; }
  friend bool operator==(PcKey, PcKey) = default;
};

// Queues a key (from any thread). The queue holds 256 keys; when it is full
// the key is dropped, as the PC's keyboard buffer drops it.
void PushKey(PcKey key);

// Blocks until a key is there; returns its ASCII code, or 0 and then, at the
// next call, the scan code of an extended key.
std::uint8_t ReadKey();

// True when ReadKey would not block (also when a host stopped the program:
// that ReadKey ends the run). Lets the tick run before it answers no.
bool KeyPressed();

// For hosts that drive the program: waits until the foreground is blocked in
// ReadKey with nothing queued. False when the time ran out first.
bool WaitUntilWaitingForKey(std::chrono::milliseconds timeout);

// Makes the foreground's current or next ReadKey end the program's run
// (it throws ProgramStopped); ClearStop makes the keyboard usable again.
void RequestStop();
void ClearStop();

}  // namespace pc
