// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

#include "host/host_stop.h"
#include "host/stop_guard.h"
#include "host/terminal_input.h"
#include "host/terminal_loop.h"
#include "host/terminal_stderr.h"
#include "platform/machine_lock.h"

namespace host {
namespace {

// Lone Esc: ncurses waits this long for the rest of a sequence.
constexpr int kEscapeDelayMs = 25;
// xterm sends Alt-x as an 8-bit character unless told to send ESC x
// (metaSendsEscape, DECSET 1036); its previous value is saved and restored
// (XTSAVE, XTRESTORE). Other terminals ignore all three.
constexpr std::string_view kMetaSendsEscapeOn = "\033[?1036s\033[?1036h";
constexpr std::string_view kMetaSendsEscapeRestore = "\033[?1036r";

struct Session {
  bool running = false;
  unsigned generation = 0;
  TerminalOptions options;
  termios saved{};
  int wake[2] = {-1, -1};
  FILE* input = nullptr;
  FILE* output = nullptr;
  SCREEN* screen = nullptr;
  bool meta_escape = false;
  StderrCapture capture;
  std::thread thread;
};

std::mutex session_mutex;
Session session;

bool IsLinuxConsole(std::string_view term) {
  return term.starts_with("linux");
}

// ncursesw draws Unicode only in a UTF-8 locale; without one, take C.UTF-8
// for the character type only (numbers and messages keep the user's locale).
// A terminal in a single-byte locale still types that locale's bytes: their
// table is taken first.
std::optional<SingleByteCharset> UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  std::optional<SingleByteCharset> charset = CharsetOfLocale();
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  return charset;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AppendCapability(std::string& out, const char* name) {
  const char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<const char*>(-1)) out += value;
}

// What the emergency restore sends: cancel any sequence cut short (CAN),
// attributes off, cursor on, keypad back to normal, leave the alternate
// screen (or, with none, go to the last line), xterm's meta mode back.
std::string BuildResetString(bool meta_escape) {
  std::string reset = "\030";
  AppendCapability(reset, "sgr0");
  AppendCapability(reset, "cnorm");
  AppendCapability(reset, "rmkx");
  const char* rmcup = tigetstr("rmcup");
  if (rmcup != nullptr && rmcup != reinterpret_cast<const char*>(-1)) {
    reset += rmcup;
  } else {
    const char* cup = tigetstr("cup");
    if (cup != nullptr && cup != reinterpret_cast<const char*>(-1))
      reset += tiparm(cup, LINES - 1, 0);
    reset += "\r\n";
  }
  if (meta_escape) reset += kMetaSendsEscapeRestore;
  return reset;
}

// Why curses cannot draw on this terminal type, if it cannot: terminfo does
// not know it, or knows it cannot put its cursor on a given cell (TERM=dumb,
// a printing terminal), which takes curses' set-up and shows nothing usable.
std::optional<std::string> UnusableTerminal(const char* term, int fd) {
  const std::string type = std::string("cannot use the terminal type \"") + term + "\"";
  int error = 0;
  if (setupterm(term, fd, &error) != OK) return type;
  const char* cup = tigetstr("cup");
  const bool can_move = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!can_move) return type + ": it cannot move the cursor";
  return std::nullopt;
}

GlyphStyle ChooseGlyphStyle(std::string_view term) {
  const char* asked = std::getenv("QUAVERMILL_GLYPHS");
  if (asked != nullptr && std::string_view(asked) == "plain") return GlyphStyle::kPlain;
  if (asked != nullptr && std::string_view(asked) == "fancy") return GlyphStyle::kFancy;
  return IsLinuxConsole(term) ? GlyphStyle::kPlain : GlyphStyle::kFancy;
}

// Undoes a start that got as far as the guard.
void Abandon(Session& s) {
  guard::Uninstall();
  s.capture.Stop();
  if (s.output != nullptr) std::fclose(s.output);
  if (s.input != nullptr) std::fclose(s.input);
  s.output = s.input = nullptr;
  for (int& fd : s.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void StopSession(Session& s) {
  if (!s.running) return;
  WriteAll(s.wake[1], std::string_view(&kWakeQuit, 1));
  {
    // A restore action may run with the machine held; the host thread may be
    // waiting for it to copy the screen.
    pc::MachineUnlock let_the_host_finish;
    s.thread.join();
  }
  endwin();
  if (s.meta_escape) WriteAll(s.options.output_fd, kMetaSendsEscapeRestore);
  tcsetattr(s.options.input_fd, TCSANOW, &s.saved);
  delscreen(s.screen);
  s.screen = nullptr;
  Abandon(s);
  s.running = false;
}

}  // namespace

std::optional<std::string> StartTerminal(const TerminalOptions& options) {
  std::lock_guard lock(session_mutex);
  Session& s = session;
  if (s.running) return "the terminal is already in use";
  if (!isatty(options.input_fd) || !isatty(options.output_fd))
    return "needs a terminal: standard input and output must be a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "needs a terminal: TERM is not set";
  std::optional<SingleByteCharset> charset = UseUtf8Locale();
  if (auto why = UnusableTerminal(term, options.output_fd)) return why;
  if (tcgetattr(options.input_fd, &s.saved) != 0) return "cannot read the terminal's settings";
  if (pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) return "cannot create a pipe";
  s.options = options;
  s.capture.Start(options.output_fd);
  // Before curses starts, so that it installs no handlers of its own.
  guard::Install({options.input_fd, options.output_fd, s.saved, &s.capture, s.wake[1]});

  s.output = fdopen(fcntl(options.output_fd, F_DUPFD_CLOEXEC, 3), "w");
  s.input = fdopen(fcntl(options.input_fd, F_DUPFD_CLOEXEC, 3), "r");
  s.screen = s.output && s.input ? newterm(nullptr, s.output, s.input) : nullptr;
  if (s.screen == nullptr) {
    Abandon(s);
    return std::string("cannot use the terminal type \"") + term + "\"";
  }
  set_term(s.screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  DefineMissingKeys();

  LoopConfig config;
  config.input_fd = options.input_fd;
  config.output_fd = options.output_fd;
  config.wake_fd = s.wake[0];
  if (has_colors() && start_color() == OK) {
    config.colours = ChooseColourMode(true, COLORS, COLOR_PAIRS);
  } else {
    config.colours = ColourMode::kMonochrome;
  }
  config.glyphs = ChooseGlyphStyle(term);
  config.function_keys = DetectFunctionKeyLayout();
  config.charset = charset;
  s.meta_escape = !IsLinuxConsole(term);
  if (s.meta_escape) {
    std::fflush(s.output);
    WriteAll(options.output_fd, kMetaSendsEscapeOn);
  }
  config.reset = BuildResetString(s.meta_escape);
  guard::SetResetString(config.reset);
  // Not the Linux console: it has no such protocol and its keyboard no releases.
  config.ask_key_releases = options.key_releases && !IsLinuxConsole(term);

  ForgetHostStop();
  s.thread = std::thread(RunTerminalLoop, config);
  s.running = true;
  AddStopToRestoreActions(session_mutex, s.generation, [] { StopSession(session); });
  return std::nullopt;
}

void StopTerminal() {
  std::lock_guard lock(session_mutex);
  StopSession(session);
}

}  // namespace host
