// SPDX-License-Identifier: GPL-2.0-or-later
// The machine lock: one mutex that stands for "the CPU is running the
// program". The foreground holds it at all times except while it waits for a
// key (and around the host's own file system calls); the tick takes it for
// its whole run; a host takes it only to copy the screen. This gives every
// atomicity rule of the program (each chip write, starting and stopping the
// player, a whole voice record) without any lock in the program's own code.
#pragma once

#include <mutex>

namespace pc {

std::mutex& MachineMutex();

// Takes the machine lock for its scope.
class MachineLock {
 public:
  MachineLock();
  ~MachineLock();
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;
};

// Takes the machine lock for its scope unless the calling thread holds it.
class MachineLockIfNeeded {
 public:
  MachineLockIfNeeded();
  ~MachineLockIfNeeded();
  MachineLockIfNeeded(const MachineLockIfNeeded&) = delete;
  MachineLockIfNeeded& operator=(const MachineLockIfNeeded&) = delete;

 private:
  bool taken_;
};

// Lets go of the machine lock for its scope when the calling thread holds
// it, and takes it back at the end; does nothing otherwise.
class MachineUnlock {
 public:
  MachineUnlock();
  ~MachineUnlock();
  MachineUnlock(const MachineUnlock&) = delete;
  MachineUnlock& operator=(const MachineUnlock&) = delete;

 private:
  bool released_;
};

}  // namespace pc
