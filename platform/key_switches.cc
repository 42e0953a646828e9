// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/key_switches.h"

#include <array>
#include <bitset>
#include <mutex>

namespace pc {
namespace {

struct SwitchState {
  std::mutex mutex;
  std::bitset<256> held;  // code, +128 for the extended ones
  std::array<std::uint8_t, 64> ring{};
  std::size_t head = 0;
  std::size_t count = 0;
};

SwitchState& Switches() {
  static SwitchState state;
  return state;
}

std::size_t HeldIndex(KeySwitch key) {
  return key.code + (key.extended ? 128u : 0u);
}

bool Valid(KeySwitch key) {
  return key.code != 0 && key.code < kBreakBit;
}

// Queues the key's bytes whole or not at all.
void Send(SwitchState& s, KeySwitch key, std::uint8_t code) {
  const std::size_t needed = key.extended ? 2 : 1;
  if (s.ring.size() - s.count < needed) return;
  auto put = [&s](std::uint8_t byte) {
    s.ring[(s.head + s.count) % s.ring.size()] = byte;
    ++s.count;
  };
  if (key.extended) put(kExtendedPrefix);
  put(code);
}

}  // namespace

void RecordKeyDown(KeySwitch key) {
  if (!Valid(key)) return;
  SwitchState& s = Switches();
  std::lock_guard lock(s.mutex);
  s.held.set(HeldIndex(key));
  Send(s, key, key.code);
}

void RecordKeyUp(KeySwitch key) {
  if (!Valid(key)) return;
  SwitchState& s = Switches();
  std::lock_guard lock(s.mutex);
  if (!s.held.test(HeldIndex(key))) return;
  s.held.reset(HeldIndex(key));
  Send(s, key, static_cast<std::uint8_t>(key.code | kBreakBit));
}

bool KeyHeld(KeySwitch key) {
  if (!Valid(key)) return false;
  SwitchState& s = Switches();
  std::lock_guard lock(s.mutex);
  return s.held.test(HeldIndex(key));
}

std::optional<std::uint8_t> TakeScanByte() {
  SwitchState& s = Switches();
  std::lock_guard lock(s.mutex);
  if (s.count == 0) return std::nullopt;
  const std::uint8_t byte = s.ring[s.head];
  s.head = (s.head + 1) % s.ring.size();
  --s.count;
  return byte;
}

void ResetKeySwitches() {
  SwitchState& s = Switches();
  std::lock_guard lock(s.mutex);
  s.held.reset();
  s.head = s.count = 0;
}

}  // namespace pc
