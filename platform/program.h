// SPDX-License-Identifier: GPL-2.0-or-later
// The program's life on the emulated PC: its command line, how it ends, and
// the restore actions that run first whatever way it ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Thrown by Exit and Fatal; unwinds the foreground to RunProgram.
struct ProgramExit {
  int code = 0;
  std::string message;  // empty for an ordinary exit
};

// Thrown by ReadKey when a host stops the program (RequestStop).
struct ProgramStopped {};

// Exit codes of fatal stops, in the PC's tradition of run-time error numbers.
inline constexpr int kExitOutOfMemory = 203;

// Ends the program with an exit code.
[[noreturn]] void Exit(int code);
// Ends the program with a message (shown after the machine is restored) and a
// nonzero exit code.
[[noreturn]] void Fatal(std::string_view message, int code);

// Restore actions run, newest first, before the program ends in any way:
// normal exit, Exit, Fatal, an uncaught exception, a host's stop. Hosts and
// the program add theirs; each runs once.
void AddRestoreAction(std::function<void()> action);
void RunRestoreActions();

// The command line as the program sees it (options already taken off).
void SetCommandLine(std::vector<std::string> args);
int ParamCount();
// ParamStr(1..ParamCount()); an empty string outside that range.
std::string ParamStr(int i);

struct ProgramResult {
  int exit_code = 0;
  std::string message;   // a fatal stop's message, or the uncaught exception's
  bool stopped = false;  // a host stopped it
};

// Runs the program's main on the calling thread, which becomes the
// foreground: it holds the machine lock for the whole run. Restores the
// machine whatever way the run ends: the tick hook and the timer rate in force
// when the run began come back, then the restore actions run.
ProgramResult RunProgram(const std::function<void()>& program_main);

}  // namespace pc
