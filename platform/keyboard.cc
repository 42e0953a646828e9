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

struct KeyboardState {
  std::mutex mutex;
  std::condition_variable key_arrived;
  std::condition_variable reader_waiting;
  std::array<PcKey, 256> ring{};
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

// Takes the next byte for ReadKey; the caller holds the keyboard mutex and has
// checked that one is there.
std::uint8_t TakeByte(KeyboardState& k) {
  if (k.scan_pending) {
    k.scan_pending = false;
    return k.pending_scan;
  }
  const PcKey key = k.ring[k.head];
  k.head = (k.head + 1) % k.ring.size();
  --k.count;
  if (key.ascii == 0) {
    k.scan_pending = true;
    k.pending_scan = key.scan;
  }
  return key.ascii;
}

bool HasByte(const KeyboardState& k) {
  return k.scan_pending || k.count > 0;
}

}  // namespace

void PushKey(PcKey key) {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    if (k.count == k.ring.size()) return;
    k.ring[(k.head + k.count) % k.ring.size()] = key;
    ++k.count;
  }
  k.key_arrived.notify_one();
}

std::uint8_t ReadKey() {
  KeyboardState& k = Kbd();
  {
    std::lock_guard lock(k.mutex);
    if (k.stop) throw ProgramStopped{};
    if (HasByte(k)) return TakeByte(k);
  }
  MachineUnlock let_the_tick_run;
  std::unique_lock lock(k.mutex);
  k.waiting = true;
  k.reader_waiting.notify_all();
  k.key_arrived.wait(lock, [&] { return HasByte(k) || k.stop; });
  k.waiting = false;
  if (k.stop) throw ProgramStopped{};
  return TakeByte(k);
}

bool KeyPressed() {
  KeyboardState& k = Kbd();
  // A stopped program is told that a key is there: the ReadKey that follows
  // ends its run, also when it only polls.
  {
    std::lock_guard lock(k.mutex);
    if (HasByte(k) || k.stop) return true;
  }
  {
    // A program that polls the keyboard in a loop must not starve the tick.
    MachineUnlock let_the_tick_run;
    std::this_thread::yield();
  }
  std::lock_guard lock(k.mutex);
  return HasByte(k) || k.stop;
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
