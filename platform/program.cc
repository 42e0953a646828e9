// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/program.h"

#include <exception>
#include <mutex>
#include <new>

#include "platform/machine_lock.h"
#include "platform/pit.h"

namespace pc {
namespace {

struct ProgramState {
  std::mutex mutex;  // restore actions may be added from host threads
  std::vector<std::function<void()>> restore_actions;
  std::vector<std::string> args;
};

ProgramState& State() {
  static ProgramState state;
  return state;
}

}  // namespace

void Exit(int code) {
  throw ProgramExit{code, {}};
}

void Fatal(std::string_view message, int code) {
  throw ProgramExit{code == 0 ? 1 : code, std::string(message)};
}

void AddRestoreAction(std::function<void()> action) {
  std::lock_guard lock(State().mutex);
  State().restore_actions.push_back(std::move(action));
}

void RunRestoreActions() {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(State().mutex);
    actions.swap(State().restore_actions);
  }
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    (*it)();
}

void SetCommandLine(std::vector<std::string> args) {
  State().args = std::move(args);
}

int ParamCount() {
  return static_cast<int>(State().args.size());
}

std::string ParamStr(int i) {
  if (i < 1 || i > ParamCount()) return {};
  return State().args[static_cast<std::size_t>(i - 1)];
}

ProgramResult RunProgram(const std::function<void()>& program_main) {
  ProgramResult result;
  TimerState saved_timer;
  {
    MachineLock foreground;
    saved_timer = SaveTimerState();
    try {
      program_main();
    } catch (const ProgramExit& e) {
      result.exit_code = e.code;
      result.message = e.message;
    } catch (const ProgramStopped&) {
      result.stopped = true;
    } catch (const std::bad_alloc&) {
      result.exit_code = kExitOutOfMemory;
      result.message = "Out of memory";
    } catch (const std::exception& e) {
      result.exit_code = 255;
      result.message = std::string("Internal error: ") + e.what();
    }
    // No tick may reach a program that has ended.
    RestoreTimerState(saved_timer);
  }
  RunRestoreActions();
  return result;
}

}  // namespace pc
