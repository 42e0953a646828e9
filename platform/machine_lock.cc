// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/machine_lock.h"

namespace pc {
namespace {
thread_local int held_depth = 0;
}

std::mutex& MachineMutex() {
  static std::mutex mutex;
  return mutex;
}

MachineLock::MachineLock() {
  MachineMutex().lock();
  ++held_depth;
}

MachineLock::~MachineLock() {
  --held_depth;
  MachineMutex().unlock();
}

MachineLockIfNeeded::MachineLockIfNeeded() : taken_(held_depth == 0) {
  if (taken_) {
    MachineMutex().lock();
    ++held_depth;
  }
}

MachineLockIfNeeded::~MachineLockIfNeeded() {
  if (taken_) {
    --held_depth;
    MachineMutex().unlock();
  }
}

MachineUnlock::MachineUnlock() : released_(held_depth > 0) {
  if (released_) {
    --held_depth;
    MachineMutex().unlock();
  }
}

MachineUnlock::~MachineUnlock() {
  if (released_) {
    MachineMutex().lock();
    ++held_depth;
  }
}

}  // namespace pc
