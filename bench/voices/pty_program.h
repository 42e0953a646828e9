// SPDX-License-Identifier: GPL-2.0-or-later
// A program on a pseudo-terminal of 80 x 25, as a terminal would run it:
// keys are bytes written to the master side, and what it draws is read
// (and kept, to wait for a text) on a thread of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bench {

class PtyProgram {
 public:
  ~PtyProgram();  // ends a program that still runs

  // argv[0] is the program's path; TERM is set for the child.
  bool Start(const std::vector<std::string>& argv, std::string* why);
  // Writes the bytes to the terminal, as typed keys.
  void Type(std::string_view bytes);
  // Waits until text appears in the output since the last call (escape
  // sequences included as sent); false on time-out.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout);
  // Waits for the program to end by itself, then kills it; its exit status.
  int Finish(std::chrono::milliseconds timeout);

 private:
  void Drain();

  pid_t pid_ = -1;
  int master_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string output_;
  std::size_t seen_ = 0;
};

}  // namespace bench
