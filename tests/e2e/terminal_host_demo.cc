// SPDX-License-Identifier: GPL-2.0-or-later
// terminal_host_demo: a program on the emulated PC for the terminal host's
// end-to-end tests. It draws a known screen (terminal_host_demo.h), shows
// every key it reads, and quits on Alt-X. Its options make the other cases:
//   --no-glyphs          do not upload the program's glyph shapes
//   --cursor=X,Y         the hardware cursor at 0-based column X, row Y
//   --hide-cursor        cursor start line 20h
//   --stderr=TEXT        write TEXT to stderr once the terminal is taken
//   --pid-file=PATH      write the process id there
//   --crash=KIND         on the key "!": segv, overflow, abort, terminate, fatal,
//                        exception
//   --busy=PATH          after the first key, write PATH and never read a key again
//   --ticker             a tick hook that rewrites the same digits 68 times a second
//   --save=BYTES         on the key "w", save BYTES bytes to DEMO.DAT the way the
//                        program saves (replacing the file only when all is written)
//                        and show "Saved" or "Save failed: REASON" on the key row
//   --stop-file=PATH     at the normal stop (a restore action), write "stopped" to
//                        PATH (through a temporary: once PATH is there, it is whole)
//   --stop-gate=PATH     at the normal stop, before that, write PATH.waiting and
//                        wait until PATH exists, as a slow rescue might; at most
//                        1.5 s, inside the host's grace time
//   --churn=N            N frames of random screens before the known one: cells,
//                        colours, rows moved up and down, the cursor moved and hidden
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "host/host_stop.h"
#include "host/terminal_host.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_lock.h"
#include "platform/pc_keys.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "tests/e2e/terminal_host_demo.h"
#include "tests/support/program_glyphs.h"

namespace {

struct Options {
  bool glyphs = true;
  int cursor_x = 0;
  int cursor_y = demo::kKeyRow - 1;
  bool hide_cursor = false;
  std::string stderr_text;
  std::string pid_file;
  std::string crash;
  std::string busy_file;
  bool ticker = false;
  std::uint32_t save_bytes = 0;
  std::string stop_file;
  std::string stop_gate;
  int churn = 0;
};

void Put(int x, int y, std::string_view text, std::uint8_t attribute) {
  auto& memory = pc::ScreenMemory();
  for (const char c : text) {
    if (x > pc::kScreenColumns) break;
    const int offset = pc::CellOffset(x++, y);
    memory[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(c);
    memory[static_cast<std::size_t>(offset + 1)] = attribute;
  }
}

void DrawScreen(const Options& options) {
  Put(1, demo::kTitleRow, std::string(80, ' '), 0x1F);
  Put(2, demo::kTitleRow, "Terminal host demo", 0x1F);
  for (int code = 0; code < 256; ++code)
    Put(1 + code % 32, demo::kCodesRow + code / 32, std::string(1, static_cast<char>(code)), 0x07);
  static const char* const kHex = "0123456789ABCDEF";
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const char text[2] = {kHex[background], kHex[foreground]};
      Put(demo::kGridColumn + 2 * foreground, demo::kGridRow + background,
          std::string_view(text, 2), static_cast<std::uint8_t>(background << 4 | foreground));
    }
  }
  Put(1, demo::kBlinkRow, "BLINK", 0x8F);
  Put(8, demo::kBlinkRow, "steady", 0x0F);
  Put(1, demo::kHighlightRow, " current ", 0x30);
  Put(12, demo::kHighlightRow, " frame ", 0x1B);
  Put(1, demo::kKeyRow, "Key 000:", 0x07);
  Put(1, demo::kHelpRow, "Alt-X quits", 0x07);
  pc::SetCursorPosition(static_cast<std::uint8_t>(options.cursor_x),
                        static_cast<std::uint8_t>(options.cursor_y));
  if (options.hide_cursor) pc::SetCursorShape(pc::kCursorHiddenStart, 0);
}

// A new screen every 20 ms, with the machine let go so that the host draws it.
void Churn(int frames) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto& memory = pc::ScreenMemory();
  auto any_cell = [&](int offset) {
    memory[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(pick(256));
    memory[static_cast<std::size_t>(offset + 1)] = static_cast<std::uint8_t>(pick(256));
  };
  constexpr int kRowBytes = pc::kScreenColumns * 2;
  for (int frame = 0; frame < frames; ++frame) {
    switch (pick(4)) {
      case 0:
        for (int i = pick(40); i >= 0; --i)
          any_cell(pc::CellOffset(1 + pick(pc::kScreenColumns), 1 + pick(pc::kScreenRows)));
        break;
      case 1: {  // rows top..bottom move by one to three, in the left half or all the width
        const int top = pick(pc::kScreenRows - 4);
        const int bottom = top + 3 + pick(pc::kScreenRows - top - 3);
        const int shift = (1 + pick(3)) * (pick(2) ? 1 : -1);
        const int bytes = pick(2) ? kRowBytes : kRowBytes / 2;
        const auto before = memory;
        for (int row = top; row <= bottom; ++row) {
          const int from = row - shift;
          for (int b = 0; b < bytes; b += 2) {
            if (from >= top && from <= bottom) {
              memory[static_cast<std::size_t>(row * kRowBytes + b)] =
                  before[static_cast<std::size_t>(from * kRowBytes + b)];
              memory[static_cast<std::size_t>(row * kRowBytes + b + 1)] =
                  before[static_cast<std::size_t>(from * kRowBytes + b + 1)];
            } else {
              any_cell(row * kRowBytes + b);
            }
          }
        }
        break;
      }
      case 2:
        for (int offset = 0; offset < pc::kScreenBytes; offset += 2)
          any_cell(offset);
        break;
      default:
        pc::SetCursorPosition(static_cast<std::uint8_t>(pick(pc::kScreenColumns)),
                              static_cast<std::uint8_t>(pick(pc::kScreenRows)));
        pc::SetCursorShape(pick(2) ? pc::kCursorHiddenStart : 6, 7);
        break;
    }
    pc::MachineUnlock let_the_host_draw;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int offset = 0; offset < pc::kScreenBytes; offset += 2) {
    memory[static_cast<std::size_t>(offset)] = ' ';
    memory[static_cast<std::size_t>(offset + 1)] = 0x07;
  }
  pc::SetCursorShape(6, 7);
}

void Tick() {
  Put(79, demo::kHelpRow, "68", 0x07);  // the same digits every time
}

void StartTicker() {
  pc::SetIntVec(pc::kTimerTickVector, Tick);
  pc::Out(0x43, 0x34);  // channel 0, rate generator; divisor 17,408
  pc::Out(0x40, 0x00);
  pc::Out(0x40, 0x44);
}

// Recurses until the stack runs out; the volatile frame keeps it a real call.
volatile bool deeper = true;
int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return deeper ? Recurse(depth + 1) + frame[0] : depth;
}

[[noreturn]] void Crash(std::string_view kind) {
  if (kind == "overflow") {
    std::printf("%d", Recurse(0));
  } else if (kind == "segv") {
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
  } else if (kind == "abort") {
    std::abort();
  } else if (kind == "terminate") {
    std::terminate();
  } else if (kind == "fatal") {
    pc::Fatal("the disk is on fire", 3);
  } else if (kind == "exception") {
    throw std::runtime_error("something broke");
  }
  std::abort();
}

void ShowKey(int count, pc::PcKey key) {
  char text[32];
  if (key.ascii != 0) {
    std::snprintf(text, sizeof text, "Key %03d: %02X ", count % 1000, key.ascii);
  } else {
    std::snprintf(text, sizeof text, "Key %03d: 00 %02X ", count % 1000, key.scan);
  }
  const std::string line = std::string(text) + pc::KeyName(key);
  Put(1, demo::kKeyRow, line + std::string(80 - line.size(), ' '), 0x07);
}

void Save(std::uint32_t bytes) {
  const std::string data(bytes, 'q');
  pc::SetIoChecking(false);
  pc::DosFile file;
  pc::Assign(file, "DEMO.DAT");
  int code = pc::RewriteReplacing(file, 1);
  if (code == pc::kIoOk) code = pc::BlockWrite(file, data.data(), bytes);
  if (code == pc::kIoOk) {
    code = pc::Close(file);
  } else {
    pc::Discard(file);
  }
  const std::string line =
      code == pc::kIoOk ? "Saved" : "Save failed: " + std::string(pc::IoErrorText(code));
  Put(1, demo::kKeyRow, line + std::string(80 - line.size(), ' '), 0x07);
}

void DemoMain(const Options& options) {
  if (options.glyphs) {
    for (const auto& glyph : qm_test::kProgramGlyphs)
      pc::UploadGlyphs(glyph.code, std::span(&glyph.shape, 1));
  }
  Churn(options.churn);
  DrawScreen(options);
  if (options.ticker) StartTicker();
  for (int count = 1;; ++count) {
    const std::uint8_t ascii = pc::ReadKey();
    const pc::PcKey key = ascii != 0 ? pc::PcKey::Char(ascii) : pc::PcKey::Extended(pc::ReadKey());
    if (key == pc::PcKey::Extended(0x2D)) return;  // Alt-X
    if (!options.crash.empty() && key == pc::PcKey::Char('!')) Crash(options.crash);
    if (options.save_bytes > 0 && key == pc::PcKey::Char('w')) {
      Save(options.save_bytes);
      continue;
    }
    ShowKey(count, key);
    if (options.busy_file.empty()) continue;
    std::ofstream(options.busy_file) << "busy\n";
    for (;;)
      std::this_thread::sleep_for(std::chrono::seconds(1));  // holding the machine
  }
}

// Through a temporary renamed over the file: a reader sees all or nothing.
void WriteWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  std::ofstream(temporary) << text;
  std::rename(temporary.c_str(), path.c_str());
}

void WaitAtTheGate(const std::string& gate) {
  WriteWhole(gate + ".waiting", "waiting\n");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (!std::filesystem::exists(gate) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view name) { return std::string(arg.substr(name.size())); };
    if (arg == "--no-glyphs") {
      options.glyphs = false;
    } else if (arg.starts_with("--cursor=")) {
      std::sscanf(value("--cursor=").c_str(), "%d,%d", &options.cursor_x, &options.cursor_y);
    } else if (arg == "--hide-cursor") {
      options.hide_cursor = true;
    } else if (arg.starts_with("--stderr=")) {
      options.stderr_text = value("--stderr=");
    } else if (arg.starts_with("--pid-file=")) {
      options.pid_file = value("--pid-file=");
    } else if (arg.starts_with("--crash=")) {
      options.crash = value("--crash=");
    } else if (arg.starts_with("--busy=")) {
      options.busy_file = value("--busy=");
    } else if (arg == "--ticker") {
      options.ticker = true;
    } else if (arg.starts_with("--save=")) {
      options.save_bytes = static_cast<std::uint32_t>(std::stoul(value("--save=")));
    } else if (arg.starts_with("--stop-file=")) {
      options.stop_file = value("--stop-file=");
    } else if (arg.starts_with("--stop-gate=")) {
      options.stop_gate = value("--stop-gate=");
    } else if (arg.starts_with("--churn=")) {
      options.churn = std::atoi(value("--churn=").c_str());
    } else {
      std::fprintf(stderr, "terminal_host_demo: unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  if (!options.pid_file.empty()) WriteWhole(options.pid_file, std::to_string(getpid()) + "\n");
  pc::PowerOn();
  if (const auto error = host::StartTerminal()) {
    std::fprintf(stderr, "terminal_host_demo: %s\n", error->c_str());
    return 1;
  }
  if (!options.stderr_text.empty()) std::fprintf(stderr, "%s\n", options.stderr_text.c_str());
  if (!options.stop_file.empty() || !options.stop_gate.empty()) {
    pc::AddRestoreAction([options] {
      if (!options.stop_gate.empty()) WaitAtTheGate(options.stop_gate);
      if (!options.stop_file.empty()) WriteWhole(options.stop_file, "stopped\n");
    });
  }
  pc::StartTimerThread();
  const pc::ProgramResult result = pc::RunProgram([&] { DemoMain(options); });
  pc::StopTimerThread();
  host::StopTerminal();
  if (!result.message.empty())
    std::fprintf(stderr, "terminal_host_demo: %s\n", result.message.c_str());
  host::ExitIfStoppedBySignal();
  return result.stopped ? 1 : result.exit_code;
}
