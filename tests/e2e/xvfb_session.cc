// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/xvfb_session.h"

// Before Xlib, whose None and Status macros would clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kPollInterval = 10ms;

std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (extra.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : extra)
    env.push_back(name + "=" + value);
  return env;
}

// Ends a child: SIGTERM, then SIGKILL if it does not go.
void EndChild(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + 5s;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string WindowTitle(Display* display, Window window) {
  XTextProperty property{};
  if (!XGetWMName(display, window, &property) || property.value == nullptr) return {};
  std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
  XFree(property.value);
  return title;
}

Window FindMapped(Display* display, Window root, std::string_view title) {
  Window parent_return = 0, root_return = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && WindowTitle(display, children[i]) == title)
      found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// An X error for a window that went away while it was looked at is no
// failure of the test.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::string SdlLeakOptions() {
  const char* source = std::getenv("QM_SOURCE_DIR");
  const char* lsan = std::getenv("LSAN_OPTIONS");
  std::string options = lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : "";
  if (source != nullptr)
    options += std::string("suppressions=") + source + "/tests/e2e/window_leaks.supp";
  return options;
}

XvfbSession::XvfbSession(int width, int height) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(ready[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv = Pointers(args);
  const std::string log = (directory_.path() / "xvfb.log").string();
  server_ = fork();
  if (server_ == 0) {
    fcntl(ready[1], F_SETFD, 0);  // the one descriptor it keeps
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setpgid(0, 0);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(ready[1]);
  // The server writes its display number once it accepts connections.
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  while (poll(&wait, 1, 20000) > 0) {
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    ADD_FAILURE() << "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  name_ = ":" + number;
  XSetErrorHandler(IgnoreXError);
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) ADD_FAILURE() << "cannot open " << name_;
}

XvfbSession::~XvfbSession() {
  if (program_ > 0 && !program_status_) EndChild(program_);
  if (display_ != nullptr) XCloseDisplay(display_);
  EndChild(server_);
}

void XvfbSession::Start(const std::vector<std::string>& command,
                        const std::map<std::string, std::string>& env,
                        const std::filesystem::path& cwd) {
  std::map<std::string, std::string> all = env;
  all["DISPLAY"] = name_;
  if (all.count("LSAN_OPTIONS") == 0) all["LSAN_OPTIONS"] = SdlLeakOptions();
  // A quit with unsaved changes writes a rescue file: into the session's own
  // directory, not the home of whoever runs the tests.
  if (all.count("XDG_STATE_HOME") == 0)
    all["XDG_STATE_HOME"] = (directory_.path() / "state").string();
  std::vector<std::string> args = command;
  std::vector<std::string> environment = Environment(all);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(environment);
  const std::string dir = (cwd.empty() ? directory_.path() : cwd).string();
  const std::string log = (directory_.path() / "program.log").string();
  program_ = fork();
  if (program_ == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

std::optional<ExitStatus> XvfbSession::WaitForExit(std::chrono::milliseconds timeout) {
  if (program_status_) return program_status_;
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  while (program_ > 0) {
    if (waitpid(program_, &status, WNOHANG) == program_) {
      program_status_ = WIFSIGNALED(status) ? ExitStatus{0, WTERMSIG(status)}
                                            : ExitStatus{WEXITSTATUS(status), 0};
      return program_status_;
    }
    if (Clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
  return std::nullopt;
}

std::string XvfbSession::Output() const {
  std::ifstream in(directory_.path() / "program.log");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

unsigned long XvfbSession::WaitForWindow(std::string_view title,
                                         std::chrono::milliseconds timeout) {
  if (display_ == nullptr) return 0;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const Window window = FindMapped(display_, DefaultRootWindow(display_), title);
    if (window != 0) {
      XSetInputFocus(display_, window, RevertToParent, CurrentTime);
      XSync(display_, False);
      return window;
    }
    if (Clock::now() > deadline || WaitForExit(0ms)) return 0;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::pair<int, int> XvfbSession::WindowSize(unsigned long window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
  return {attributes.width, attributes.height};
}

Picture XvfbSession::Capture(unsigned long window) {
  Picture picture;
  const auto [width, height] = WindowSize(window);
  if (width == 0) return picture;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return picture;
}

bool XvfbSession::WaitForPicture(unsigned long window,
                                 const std::function<bool(const Picture&)>& done,
                                 std::chrono::milliseconds timeout, Picture* last) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Picture picture = Capture(window);
    const bool ok = picture.width > 0 && done(picture);
    if (last != nullptr) *last = std::move(picture);
    if (ok) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

void XvfbSession::RunXdotool(std::vector<std::string> args) {
  args.insert(args.begin(), {"env", "DISPLAY=" + name_, "xdotool"});
  const RunResult result = RunCommand(args);
  EXPECT_EQ(result.status, (ExitStatus{0, 0})) << "xdotool: " << result.err;
}

void XvfbSession::Keys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"key"};
  for (const std::string_view key : keys)
    args.emplace_back(key);
  RunXdotool(args);
}

void XvfbSession::Type(std::string_view text) {
  RunXdotool({"type", std::string(text)});
}

void XvfbSession::Resize(unsigned long window, int width, int height) {
  // At the top left, so that all of it is on the screen to be read back.
  XMoveResizeWindow(display_, window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XSync(display_, False);
}

void XvfbSession::Close(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void XvfbSession::KillServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  EndChild(server_);
  server_ = -1;
}

}  // namespace e2e
