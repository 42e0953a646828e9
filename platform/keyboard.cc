// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/keyboard.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/machine_lock.h"
#include "platform/program.h"

namespace pc {
namespace {

using Kind = InputEvent::Kind;

// One place of the queue: a key (with the key that typed it), a release or
// a MIDI note.
struct Entry {
  Kind kind = Kind::kKey;
  PcKey key{};
  KeySwitch from{};
  bool repeat = false;
  MidiNote midi{};
};

constexpr std::size_t kQueueSize = 256;
// Releases and notes leave this many places to keys.
constexpr std::size_t kPlacesKeptForKeys = 32;

struct KeyboardState {
  std::mutex mutex;
  std::condition_variable key_arrived;
  std::condition_variable reader_waiting;
  std::array<Entry, kQueueSize> ring{};
  std::size_t head = 0;  // next to read
  std::size_t count = 0;
  bool scan_pending = false;
  std::uint8_t pending_scan = 0;
  bool waiting = false;
  bool stop = false;
};

KeyboardState& Kbd() {
  static KeyboardState state;
  return state;
}

void Push(const Entry& entry) {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    const std::size_t room =
        entry.kind == Kind::kKey ? kQueueSize : kQueueSize - kPlacesKeptForKeys;
    if (k.count >= room) return;
    k.ring[(k.head + k.count) % kQueueSize] = entry;
    ++k.count;
  }
  k.key_arrived.notify_one();
}

Entry PopEntry(KeyboardState& k) {
  const Entry entry = k.ring[k.head];
  k.head = (k.head + 1) % kQueueSize;
  --k.count;
  return entry;
}

// What ReadKey passes over: the releases and notes before the next key.
void DropEvents(KeyboardState& k) {
  while (k.count > 0 && k.ring[k.head].kind != Kind::kKey)
    PopEntry(k);
}

// The key's first byte; an extended key leaves its scan code pending.
std::uint8_t FirstByte(KeyboardState& k, PcKey key) {
  if (key.ascii == 0) {
    k.scan_pending = true;
    k.pending_scan = key.scan;
  }
  return key.ascii;
}

// Takes the next byte for ReadKey; the caller holds the keyboard mutex and
// has checked KeyReady.
std::uint8_t TakeByte(KeyboardState& k) {
  if (k.scan_pending) {
    k.scan_pending = false;
    return k.pending_scan;
  }
  return FirstByte(k, PopEntry(k).key);
}

bool HasByte(const KeyboardState& k) {
  return k.scan_pending || k.count > 0;
}

// Whether ReadKey has a byte, once what it passes over is dropped (never
// what follows the pending scan code's key).
bool KeyReady(KeyboardState& k) {
  if (k.scan_pending) return true;
  DropEvents(k);
  return k.count > 0;
}

// The next thing for ReadInput; the caller holds the mutex and has checked
// that one is there.
InputEvent TakeInput(KeyboardState& k) {
  InputEvent event;
  if (k.scan_pending) {
    event.kind = Kind::kKey;
    event.byte = TakeByte(k);
    return event;
  }
  const Entry entry = PopEntry(k);
  event.kind = entry.kind;
  event.key = entry.from;
  event.repeat = entry.repeat;
  event.midi = entry.midi;
  if (entry.kind == Kind::kKey) event.byte = FirstByte(k, entry.key);
  return event;
}

// Waits with the machine let go, so that the tick runs on, until ready()
// holds, a stop is asked for or the time is up (false). The caller holds
// the machine lock and nothing else.
template <class Ready>
bool WaitFor(KeyboardState& k, std::unique_lock<std::mutex>& lock, Ready ready,
             std::optional<std::chrono::steady_clock::time_point> until) {
  for (;;) {
    if (k.stop || ready()) break;
    k.waiting = true;
    k.reader_waiting.notify_all();
    if (!until) {
      k.key_arrived.wait(lock);
    } else if (k.key_arrived.wait_until(lock, *until) == std::cv_status::timeout) {
      if (!(k.stop || ready())) {
        k.waiting = false;
        return false;
      }
    }
  }
  k.waiting = false;
  if (k.stop) throw ProgramStopped{};
  return true;
}

}  // namespace

void PushKey(PcKey key) {
  Push({Kind::kKey, key, {}, false, {}});
}

void PushKey(PcKey key, KeySwitch from, bool repeat) {
  Push({Kind::kKey, key, from, repeat, {}});
}

void PushKeyUp(KeySwitch key) {
  Push({Kind::kKeyUp, {}, key, false, {}});
}

void PushMidiNote(const MidiNote& note) {
  Push({Kind::kMidi, {}, {}, false, note});
}

std::uint8_t ReadKey() {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    if (k.stop) throw ProgramStopped{};
    if (KeyReady(k)) return TakeByte(k);
  }
  MachineUnlock let_the_tick_run;
  std::unique_lock lock(k.mutex);
  WaitFor(
      k, lock, [&] { return KeyReady(k); }, std::nullopt);
  return TakeByte(k);
}

InputEvent ReadInput(std::optional<std::chrono::steady_clock::time_point> until) {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    if (k.stop) throw ProgramStopped{};
    if (HasByte(k)) return TakeInput(k);
  }
  MachineUnlock let_the_tick_run;
  std::unique_lock lock(k.mutex);
  if (!WaitFor(
          k, lock, [&] { return HasByte(k); }, until))
    return {};
  return TakeInput(k);
}

bool KeyPressed() {
  KeyboardState& k = Kbd();
  // A stopped program is told that a key is there: the ReadKey that follows
  // ends its run, also when it only polls.
  {
    std::lock_guard lock(k.mutex);
    if (KeyReady(k) || k.stop) return true;
  }
  {
    // A program that polls the keyboard in a loop must not starve the tick.
    MachineUnlock let_the_tick_run;
    std::this_thread::yield();
  }
  std::lock_guard lock(k.mutex);
  return KeyReady(k) || k.stop;
}

bool WaitUntilWaitingForKey(std::chrono::milliseconds timeout) {
  KeyboardState& k = Kbd();
  std::unique_lock lock(k.mutex);
  return k.reader_waiting.wait_for(lock, timeout, [&] { return k.waiting && !HasByte(k); });
}

void RequestStop() {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    k.stop = true;
  }
  k.key_arrived.notify_all();
}

void ClearStop() {
  KeyboardState& k = Kbd();
  std::lock_guard lock(k.mutex);
  k.stop = false;
  k.count = 0;
  k.scan_pending = false;
}

}  // namespace pc
