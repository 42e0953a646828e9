// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_loop.h"

#include <ncursesw/curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "host/frame_schedule.h"
#include "host/host_stop.h"
#include "host/key_decoder.h"
#include "host/kitty_keys.h"
#include "host/screen_copy.h"
#include "host/stop_guard.h"
#include "host/terminal_input.h"
#include "host/terminal_screen.h"
#include "platform/key_switches.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// A terminal that is gone reads as ready with no byte in it, again and
// again. (Ready with bytes that made no character is no hang-up: they are
// dropped.)
constexpr int kEmptyReadsForHangUp = 3;
// Units read in one go before the screen gets its turn.
constexpr int kMaxReadsPerWake = 4096;

// The kitty keyboard protocol: the query, the push of our flags, the pop.
constexpr std::string_view kKittyQuery = "\033[?u";
constexpr std::string_view kKittyPop = "\033[<u";
std::string KittyPush() {
  return "\033[>" + std::to_string(kKittyFlags) + "u";
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

class TerminalLoop {
 public:
  explicit TerminalLoop(const LoopConfig& config)
      : config_(config),
        decoder_(config.function_keys),
        painter_(config.colours, config.output_fd) {}

  void Run();

 private:
  bool HandleWake();  // false when told to quit
  void ReadTerminal(short revents);
  void PushKeys();
  void AnswerOfKeyboard();
  void Frame();
  void Resize();
  void LoseTerminal();
  int MillisecondsToNextEvent() const;

  LoopConfig config_;
  KeyDecoder decoder_;
  ScreenPainter painter_;
  std::vector<DecodedKey> keys_;
  bool kitty_pushed_ = false;
  ScreenCopy screen_;
  CharacterMap chars_{};
  bool terminal_alive_ = true;
  int empty_reads_ = 0;
  FrameSchedule frames_{Clock::now()};
  Clock::time_point sequence_deadline_ = Clock::now();
};

void TerminalLoop::Run() {
  painter_.SetUp();
  // Answered only by terminals that speak the protocol; the others ignore it.
  if (config_.ask_key_releases) WriteAll(config_.output_fd, kKittyQuery);
  for (;;) {
    pollfd fds[2] = {{config_.wake_fd, POLLIN, 0},
                     {terminal_alive_ ? config_.input_fd : -1, POLLIN, 0}};
    poll(fds, 2, MillisecondsToNextEvent());
    if ((fds[0].revents & POLLIN) && !HandleWake()) {
      if (terminal_alive_) {
        painter_.HandBack();  // curses' endwin comes next
        // On the alternate screen, whose stack it was pushed on.
        if (kitty_pushed_) WriteAll(config_.output_fd, kKittyPop);
      }
      guard::SetResetString(config_.reset);
      return;
    }
    if (fds[1].revents != 0) ReadTerminal(fds[1].revents);
    const Clock::time_point now = Clock::now();
    if (decoder_.Pending() && now >= sequence_deadline_) {
      decoder_.Flush(keys_);
      PushKeys();
    }
    if (frames_.Due(now)) {
      if (terminal_alive_) Frame();
      frames_.FrameDone(Clock::now());
    }
  }
}

int TerminalLoop::MillisecondsToNextEvent() const {
  Clock::time_point deadline = frames_.NextFrame();
  if (decoder_.Pending()) deadline = std::min(deadline, sequence_deadline_);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

bool TerminalLoop::HandleWake() {
  char bytes[64];
  const ssize_t n = read(config_.wake_fd, bytes, sizeof bytes);
  bool quit = false;
  for (ssize_t i = 0; i < n; ++i) {
    switch (bytes[i]) {
      case kWakeQuit:
        quit = true;
        break;
      case guard::kWakeResize:
        Resize();
        break;
      case guard::kWakeStop:
        StopProgramFromHost();
        break;
      default:
        break;
    }
  }
  return !quit;
}

void TerminalLoop::ReadTerminal(short revents) {
  // What waits to be read before ncurses reads it: bytes that make no
  // character leave no unit, but they were there.
  int waiting = 0;
  if (ioctl(config_.input_fd, FIONREAD, &waiting) != 0) waiting = 0;
  const SingleByteCharset* charset = config_.charset ? &*config_.charset : nullptr;
  int units = 0;
  while (units < kMaxReadsPerWake) {
    const CursesRead read = ReadCursesInput(charset);
    if (read.kind == CursesRead::Kind::kNothing) break;
    ++units;
    if (read.kind == CursesRead::Kind::kResize) Resize();
    if (read.kind == CursesRead::Kind::kInput) decoder_.Feed(read.input, keys_);
  }
  if (units == 0) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
      LoseTerminal();
    } else if (waiting > 0) {
      empty_reads_ = 0;
    } else if (++empty_reads_ >= kEmptyReadsForHangUp) {
      LoseTerminal();
    }
    return;
  }
  empty_reads_ = 0;
  if (decoder_.Pending()) {
    const std::chrono::milliseconds wait = decoder_.PendingTimeout();
    if (wait.count() == 0) {
      decoder_.Flush(keys_);
    } else {
      sequence_deadline_ = Clock::now() + wait;
    }
  }
  PushKeys();
}

void TerminalLoop::PushKeys() {
  if (keys_.empty()) return;
  for (const DecodedKey& key : keys_) {
    switch (key.kind) {
      case DecodedKey::Kind::kPress:
        if (key.from.code != 0) pc::RecordKeyDown(key.from);
        pc::PushKey(key.key, key.from, key.repeat);
        break;
      case DecodedKey::Kind::kRelease:
        pc::RecordKeyUp(key.from);
        pc::PushKeyUp(key.from);
        break;
      case DecodedKey::Kind::kKeyboardFlags:
        AnswerOfKeyboard();
        break;
    }
  }
  keys_.clear();
  frames_.KeyArrived(Clock::now());
}

// The terminal answered the query: it speaks the protocol. Our flags go on
// its stack, and the emergency restore takes them off first.
void TerminalLoop::AnswerOfKeyboard() {
  if (!config_.ask_key_releases || kitty_pushed_) return;
  WriteAll(config_.output_fd, KittyPush());
  kitty_pushed_ = true;
  guard::SetResetString(std::string("\030") + std::string(kKittyPop) + config_.reset);
}

void TerminalLoop::Frame() {
  if (!screen_.Take()) return;
  frames_.Changed(Clock::now());
  const pc::ScreenSnapshot& now = screen_.Now();
  chars_ = BuildCharacterMap(now.uploaded, now.glyphs, config_.glyphs);
  painter_.Paint(now, chars_);
  screen_.Drawn();
}

void TerminalLoop::Resize() {
  winsize size{};
  if (ioctl(config_.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  painter_.Invalidate();
  screen_.RedrawAll();
  frames_.FrameNow(Clock::now());
}

void TerminalLoop::LoseTerminal() {
  terminal_alive_ = false;
  StopProgramFromHost();
}

}  // namespace

void RunTerminalLoop(const LoopConfig& config) {
  try {
    TerminalLoop loop(config);
    loop.Run();
    return;
  } catch (const std::exception&) {
    // Without its host the program cannot be used: stop it.
    StopProgramFromHost();
  }
  for (;;) {
    char byte = 0;
    const ssize_t n = read(config.wake_fd, &byte, 1);
    if (n == 1 && byte == kWakeQuit) return;
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    if (n < 0) {
      pollfd fd{config.wake_fd, POLLIN, 0};
      poll(&fd, 1, -1);
    }
  }
}

}  // namespace host
