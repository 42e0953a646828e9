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
#include <optional>

#include "platform/input_event.h"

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
// The same from a host that knows which key typed it (`from`), and whether
// this is the typematic repeat of a key held down.
void PushKey(PcKey key, KeySwitch from, bool repeat);

// The rest of input_event.h, from any thread: a key let go, a MIDI note.
// They take no more than 224 places, so that keys always find room; past
// that they are dropped. Nothing is allocated.
void PushKeyUp(KeySwitch key);
void PushMidiNote(const MidiNote& note);

// Blocks until a key is there; returns its ASCII code, or 0 and then, at the
// next call, the scan code of an extended key. Releases and MIDI notes
// queued before the key are passed over and dropped: the screens that read
// keys this way see keys only.
std::uint8_t ReadKey();

// True when ReadKey would not block (also when a host stopped the program:
// that ReadKey ends the run). Lets the tick run before it answers no. Drops
// what ReadKey would pass over.
bool KeyPressed();

// For the screens that play notes: the next thing in the queue, whatever
// its kind; a key as ReadKey gives it (after a 0, the scan code is read with
// ReadKey, as the global keys do). Waits as ReadKey does, until `until` at
// most (kTimedOut).
InputEvent ReadInput(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

// For hosts that drive the program: waits until the foreground is blocked in
// ReadKey or ReadInput with nothing queued. False when the time ran out first.
bool WaitUntilWaitingForKey(std::chrono::milliseconds timeout);

// Makes the foreground's current or next ReadKey end the program's run
// (it throws ProgramStopped); ClearStop makes the keyboard usable again.
void RequestStop();
void ClearStop();

}  // namespace pc
