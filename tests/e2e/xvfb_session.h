// SPDX-License-Identifier: GPL-2.0-or-later
// Drives a program with a window as a person would: a private X server
// (Xvfb, on a display number it picks itself, so tests run in parallel), the
// program started on it, keys typed with xdotool, the window's pixels read
// back, and the window closed as a window manager's close button does.
//
//   XvfbSession x;
//   x.Start({QM_EDITOR_PATH, "--window", "--scale", "1"});
//   const unsigned long window = x.WaitForWindow("Quavermill");
//   ASSERT_TRUE(x.WaitForPicture(window, [](const Picture& p) { ... }));
//   x.Keys({"alt+x"});
//   EXPECT_EQ(x.WaitForExit(), (ExitStatus{0, 0}));
//
// Every wait is for a condition (a window, a picture, an exit), polled, with
// a time limit only as the bound of a failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/tmux_session.h"
#include "tests/support/temp_dir.h"

struct _XDisplay;  // Xlib's Display

namespace e2e {

// A window's pixels, 0xRRGGBB, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// LSAN_OPTIONS for a program that opens SDL's video: under LeakSanitizer
// what SDL itself keeps until SDL_Quit is not the program's leak.
std::string SdlLeakOptions();

class XvfbSession {
 public:
  // A server with one screen of that size and 24-bit colour.
  explicit XvfbSession(int width = 1920, int height = 1080);
  ~XvfbSession();  // ends the program, then the server
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  bool Ok() const { return display_ != nullptr; }
  const std::string& DisplayName() const { return name_; }

  // Runs the program on this display (DISPLAY set, the other variables
  // added), in cwd (empty: the scratch directory), its output into a file.
  void Start(const std::vector<std::string>& command,
             const std::map<std::string, std::string>& env = {},
             const std::filesystem::path& cwd = {});
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = kWaitLimit);
  // What the program wrote to its standard output and error so far.
  std::string Output() const;

  // The top-level window with this title, once it is mapped; 0 when none
  // came in time. Gives it the keyboard focus.
  unsigned long WaitForWindow(std::string_view title,
                              std::chrono::milliseconds timeout = kWaitLimit);
  std::pair<int, int> WindowSize(unsigned long window);
  Picture Capture(unsigned long window);
  // Captures until `done` holds for a picture; the last picture in *last.
  bool WaitForPicture(unsigned long window, const std::function<bool(const Picture&)>& done,
                      std::chrono::milliseconds timeout = kWaitLimit, Picture* last = nullptr);

  // Keys by xdotool's names ("F2", "alt+x"), to the focused window.
  void Keys(std::initializer_list<std::string_view> keys);
  // Typed text.
  void Type(std::string_view text);

  // Moves the window to the top left and resizes it, as a person dragging
  // it and its corner does.
  void Resize(unsigned long window, int width, int height);
  // WM_DELETE_WINDOW, as a window manager sends it for the close button.
  void Close(unsigned long window);
  // Ends the server, as when the desktop session ends.
  void KillServer();

  const std::filesystem::path& Directory() const { return directory_.path(); }
  // For what the session does not do itself (the benchmarks' XTest keys).
  ::_XDisplay* XDisplay() const { return display_; }
  pid_t ProgramPid() const { return program_; }

 private:
  void RunXdotool(std::vector<std::string> args);

  qm_test::TempDir directory_;
  pid_t server_ = -1;
  std::string name_;
  ::_XDisplay* display_ = nullptr;
  pid_t program_ = -1;
  std::optional<ExitStatus> program_status_;
};

}  // namespace e2e
