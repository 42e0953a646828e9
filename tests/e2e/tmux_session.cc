// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"

extern char** environ;

namespace e2e {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
const char* const kSessionName = "qm";
// The line the watching shell prints after the program: everything the
// program wrote to the terminal comes before it.
const char* const kEndOfOutput = "[the watched command has ended]";

// The environment of every child: UTF-8, and outside any tmux the tests may
// themselves run in.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("TMUX=") || entry.starts_with("LC_ALL=") || entry.starts_with("LANG="))
      continue;
    env.emplace_back(entry);
  }
  env.emplace_back("LC_ALL=C.UTF-8");
  env.emplace_back("LANG=C.UTF-8");
  return env;
}

ExitStatus StatusOf(int wait_status) {
  if (WIFSIGNALED(wait_status)) return {0, WTERMSIG(wait_status)};
  return {WEXITSTATUS(wait_status), 0};
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitRows(const std::string& text) {
  std::vector<std::string> rows;
  std::stringstream in(text);
  for (std::string row; std::getline(in, row);)
    rows.push_back(row);
  return rows;
}

std::string Hex(std::string_view bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

// Applies one SGR sequence's parameters ("1;38;5;196") to a cell's style.
void ApplySgr(std::string_view params, StyledCell& style) {
  std::vector<int> codes;
  std::stringstream in{std::string(params)};
  for (std::string code; std::getline(in, code, ';');)
    codes.push_back(code.empty() ? 0 : std::stoi(code));
  if (codes.empty()) codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0)
      style = StyledCell{};
    else if (c == 1)
      style.bold = true;
    else if (c == 2)
      style.dim = true;
    else if (c == 5)
      style.blink = true;
    else if (c == 7)
      style.reverse = true;
    else if (c == 22)
      style.bold = style.dim = false;
    else if (c == 25)
      style.blink = false;
    else if (c == 27)
      style.reverse = false;
    else if (c >= 30 && c <= 37)
      style.foreground = c - 30;
    else if (c == 39)
      style.foreground = -1;
    else if (c >= 40 && c <= 47)
      style.background = c - 40;
    else if (c == 49)
      style.background = -1;
    else if (c >= 90 && c <= 97)
      style.foreground = c - 90 + 8;
    else if (c >= 100 && c <= 107)
      style.background = c - 100 + 8;
    else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? style.foreground : style.background) = codes[i + 2];
      i += 2;
    }
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string Columns(const std::vector<std::string>& screen, int row, int from, int n) {
  if (row < 1 || row > static_cast<int>(screen.size()) || from < 1 || n < 0) return {};
  const std::u32string cells = pc::DecodeUtf8(screen[static_cast<std::size_t>(row - 1)]);
  const auto first = static_cast<std::size_t>(from - 1);
  if (first >= cells.size()) return {};
  std::string out;
  for (const char32_t c : cells.substr(first, static_cast<std::size_t>(n)))
    pc::AppendUtf8(out, c);
  return out;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

RunResult RunCommand(const std::vector<std::string>& argv, const std::string& stdin_path) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> arg_pointers = Pointers(args);
  std::vector<char*> env_pointers = Pointers(env);
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const int input = open(stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(input, 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
    _exit(127);
  }
  close(input);
  close(out_pipe[1]);
  close(err_pipe[1]);
  RunResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = StatusOf(status);
  return result;
}

bool ProcessRuns(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end_of_name = stat.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < stat.size() &&
         stat[end_of_name + 2] != 'Z';
}

int ReadPidFile(const std::filesystem::path& path) {
  const std::string text = ReadFile(path);
  return text.empty() ? 0 : std::atoi(text.c_str());
}

TmuxSession::TmuxSession() {
  static std::atomic<int> sessions = 0;
  socket_ = "qm-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
}

TmuxSession::~TmuxSession() {
  if (started_) RunCommand({"tmux", "-L", socket_, "kill-server"});
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv).out;
}

void TmuxSession::Start(const std::vector<std::string>& command, const SessionOptions& options) {
  std::vector<std::string> args = {"new-session", "-d",
                                   "-s",          kSessionName,
                                   "-x",          std::to_string(options.width),
                                   "-y",          std::to_string(options.height)};
  if (!options.cwd.empty()) {
    args.push_back("-c");
    args.push_back(options.cwd.string());
  }
  args.push_back("env");
  args.push_back("TERM=" + options.term);
  // A quit with unsaved changes writes a rescue file: into the session's own
  // directory, not the home of whoever runs the tests.
  if (options.env.count("XDG_STATE_HOME") == 0)
    args.push_back("XDG_STATE_HOME=" + StateHome().string());
  for (const auto& [name, value] : options.env)
    args.push_back(name + "=" + value);
  args.insert(args.end(), command.begin(), command.end());
  for (const char* part : {";", "set-option", "-g", "remain-on-exit", "on", ";", "set-option", "-s",
                           "escape-time", "10"})
    args.push_back(part);
  started_ = true;
  Tmux(args);
}

void TmuxSession::StartWatched(const std::vector<std::string>& command,
                               const SessionOptions& options) {
  // $0 is the scratch directory, $1 the line printed at the end; the status
  // file appears whole, then that line.
  const std::string script =
      "end=$1; shift; stty -g > \"$0/before\"; \"$@\"; status=$?; stty -g > \"$0/after\"; "
      "echo $status > \"$0/status.part\"; mv \"$0/status.part\" \"$0/status\"; "
      "printf '\\n%s\\n' \"$end\"; exec sleep 3600";
  std::vector<std::string> watched = {"sh", "-c", script, directory_.str(), kEndOfOutput};
  watched.insert(watched.end(), command.begin(), command.end());
  Start(watched, options);
}

void TmuxSession::SendKeys(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> args = {"send-keys", "-t", kSessionName};
  for (const std::string_view key : keys)
    args.emplace_back(key);
  Tmux(args);
}

void TmuxSession::SendText(std::string_view text) {
  Tmux({"send-keys", "-t", kSessionName, "-l", std::string(text)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", kSessionName, "-H"};
  std::stringstream hex(Hex(bytes));
  for (std::string byte; hex >> byte;)
    args.push_back(byte);
  Tmux(args);
}

std::vector<std::string> TmuxSession::Capture() {
  return SplitRows(Tmux({"capture-pane", "-p", "-N", "-t", kSessionName}));
}

std::vector<std::string> TmuxSession::CaptureHistory() {
  return SplitRows(Tmux({"capture-pane", "-p", "-N", "-S", "-", "-t", kSessionName}));
}

std::string TmuxSession::CaptureWithColours() {
  return Tmux({"capture-pane", "-p", "-N", "-e", "-t", kSessionName});
}

std::vector<std::vector<StyledCell>> TmuxSession::CaptureCells() {
  std::vector<std::vector<StyledCell>> rows;
  StyledCell style;  // attributes carry over from row to row
  for (const std::string& line : SplitRows(CaptureWithColours())) {
    std::vector<StyledCell>& row = rows.emplace_back();
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E))
          ++end;
        if (end < line.size() && line[end] == 'm')
          ApplySgr(std::string_view(line).substr(i + 2, end - i - 2), style);
        i = end + 1;
        continue;
      }
      const std::size_t length = Utf8Length(static_cast<unsigned char>(line[i]));
      StyledCell cell = style;
      cell.text = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
  }
  return rows;
}

CursorInfo TmuxSession::Cursor() {
  std::stringstream in(Format("#{cursor_x} #{cursor_y} #{cursor_flag}"));
  CursorInfo cursor;
  int visible = 0;
  in >> cursor.x >> cursor.y >> visible;
  cursor.visible = visible != 0;
  return cursor;
}

namespace {

bool AnyRowHas(const std::vector<std::string>& rows, std::string_view text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

}  // namespace

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Shows(text); }, timeout);
}

bool TmuxSession::WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return AnyRowHas(CaptureHistory(), text); }, timeout);
}

bool TmuxSession::Shows(std::string_view text) {
  return AnyRowHas(Capture(), text);
}

testing::AssertionResult TmuxSession::WaitForColumns(int row, int from, std::string_view text,
                                                     std::chrono::milliseconds timeout) {
  const int n = static_cast<int>(pc::DecodeUtf8(text).size());
  std::string seen;
  if (WaitUntil([&] { return (seen = Columns(Capture(), row, from, n)) == text; }, timeout))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "row " << row << " column " << from << " shows \"" << seen
                                     << "\", not \"" << text << "\"";
}

bool TmuxSession::WaitForRow(int row, std::string_view prefix, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        const std::vector<std::string> rows = Capture();
        return row < static_cast<int>(rows.size()) &&
               rows[static_cast<std::size_t>(row)].starts_with(prefix);
      },
      timeout);
}

std::optional<ExitStatus> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  if (!WaitUntil([&] { return Format("#{pane_dead}") == "1"; }, timeout)) return std::nullopt;
  std::stringstream in(Format("#{pane_dead_status} #{pane_dead_signal}"));
  ExitStatus status;
  in >> status.code >> status.signal;
  return status;
}

std::optional<int> TmuxSession::WatchedStatus(std::chrono::milliseconds timeout) {
  const std::filesystem::path file = directory_.path() / "status";
  if (!WaitUntil([&] { return std::filesystem::exists(file); }, timeout)) return std::nullopt;
  return std::atoi(ReadFile(file).c_str());
}

std::optional<std::vector<std::string>> TmuxSession::OutputOfEndedProgram(
    std::chrono::milliseconds timeout) {
  std::vector<std::string> rows;
  const bool ended = WaitUntil(
      [&] {
        rows = CaptureHistory();
        const auto end = std::find(rows.begin(), rows.end(), kEndOfOutput);
        if (end == rows.end()) return false;
        rows.erase(end, rows.end());
        return true;
      },
      timeout);
  if (!ended) return std::nullopt;
  return rows;
}

std::string TmuxSession::SttyBefore() const {
  return ReadFile(directory_.path() / "before");
}
std::string TmuxSession::SttyAfter() const {
  return ReadFile(directory_.path() / "after");
}

std::string TmuxSession::Format(std::string_view format) {
  std::string out = Tmux({"display-message", "-p", "-t", kSessionName, std::string(format)});
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

void TmuxSession::Resize(int width, int height) {
  Tmux({"resize-window", "-t", kSessionName, "-x", std::to_string(width), "-y",
        std::to_string(height)});
}

void TmuxSession::KillPane() {
  Tmux({"kill-pane", "-t", kSessionName});
}

}  // namespace e2e
