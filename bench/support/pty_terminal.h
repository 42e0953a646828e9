// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal that nobody looks at, for measuring what the terminal host
// writes: a pseudo-terminal of 80 x 25 whose slave side the host draws on,
// and a thread that reads (and counts) everything written to it.
// QM_BENCH_TERMINAL_DUMP=FILE also writes the bytes to FILE.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "host/terminal_host.h"

namespace bench {

class PtyTerminal {
 public:
  PtyTerminal() {
    setenv("TERM", "xterm-256color", 1);
    if (const char* path = std::getenv("QM_BENCH_TERMINAL_DUMP"))
      dump_.open(path, std::ios::binary | std::ios::trunc);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return;
        bytes_ += static_cast<std::size_t>(n);
        if (dump_.is_open()) dump_.write(buffer, n);
      }
    });
  }
  ~PtyTerminal() {
    close(slave_);
    close(master_);  // ends the reader
    reader_.join();
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  host::TerminalOptions Options() const { return {slave_, slave_}; }
  // Types bytes into the terminal, as a person at its keyboard.
  void Type(std::string_view bytes) const {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }
  std::size_t Bytes() const { return bytes_.load(); }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<std::size_t> bytes_ = 0;
  std::ofstream dump_;  // written by the reader thread only
};

}  // namespace bench
