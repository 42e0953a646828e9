// SPDX-License-Identifier: GPL-2.0-or-later
#include "command_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include "vgm_bytes.h"

extern char** environ;

namespace render_test {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return text;
}

std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

namespace {

pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& dir,
            const std::string& shell_prefix, int stdout_fd) {
  std::vector<std::string> argv;
  if (shell_prefix.empty()) {
    argv.push_back(QM_QUAVERMILL);
    argv.insert(argv.end(), args.begin(), args.end());
  } else {
    std::string command = shell_prefix + " exec " + Quoted(QM_QUAVERMILL);
    for (const std::string& a : args)
      command += " " + Quoted(a);
    argv = {"/bin/sh", "-c", command};
  }
  std::vector<char*> c_argv;
  for (std::string& a : argv)
    c_argv.push_back(a.data());
  c_argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) {
    posix_spawn_file_actions_adddup2(&files, stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, c_argv[0], &files, nullptr, c_argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

}  // namespace

pid_t StartQuavermill(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::string& shell_prefix) {
  return Start(args, dir, shell_prefix, -1);
}

Outcome RunQuavermillIntoClosedPipe(const std::vector<std::string>& args,
                                    const std::filesystem::path& dir) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  close(fds[0]);
  const pid_t pid = Start(args, dir, "", fds[1]);
  close(fds[1]);
  return WaitQuavermill(pid, dir);
}

Outcome WaitQuavermill(pid_t pid, const std::filesystem::path& dir) {
  Outcome o;
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  o.max_rss_kb = usage.ru_maxrss;
  o.out = Slurp(dir / "stdout.txt");
  o.err = Slurp(dir / "stderr.txt");
  return o;
}

std::vector<std::uint8_t> LongVgm(double seconds, std::uint32_t clock_hz, bool keyed) {
  // Channel 0's carrier as a plain sine, keyed on at the start.
  Bytes commands = {0x5A, 0x20, 0x01, 0x5A, 0x23, 0x21, 0x5A, 0x40, 0x3F, 0x5A, 0x43, 0x00,
                    0x5A, 0x63, 0xF0, 0x5A, 0x83, 0x0F, 0x5A, 0xA0, 0x44, 0x5A, 0xB0, 0x32};
  if (!keyed) commands.back() = 0x12;
  const auto total = static_cast<std::uint64_t>(std::llround(seconds * 44'100));
  std::uint64_t waited = 0;
  while (waited < total) {
    const std::uint64_t n = std::min<std::uint64_t>(0xFFFF, total - waited);
    commands.insert(commands.end(),
                    {0x61, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)});
    waited += n;
  }
  VgmFields fields;
  fields.waits = total;
  fields.clock_hz = clock_hz;
  return Vgm(commands, fields);
}

}  // namespace render_test
