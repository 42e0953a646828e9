// SPDX-License-Identifier: GPL-2.0-or-later
// The window host:
//   Paint          the picture of the screen into the painter's pixels at
//                  scale 2 (1440 x 800): every cell (goal: under 2 ms), the
//                  cells a busy pattern editor changes each frame (the status
//                  digits and the meters, 14 cells), none (a still screen);
//                  FullAndCopy adds the copy into a window-sized surface,
//                  as the host copies it into the window
//   RealProgram    quavermill --window --scale 2 on a private X server:
//                  cpu_percent of the idle editor on its main screen, in
//                  percent of one core (goal: under 1%), and key_to_cell:
//                  from an XTest key press (Right in the menu) to the first
//                  changed pixel of the window read back (median and p99, ms)
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "host/console_font.h"
#include "host/text_mode_painter.h"
#include "tests/e2e/xvfb_session.h"

namespace {

using Clock = std::chrono::steady_clock;

pc::ScreenSnapshot BusyScreen() {
  pc::ScreenSnapshot screen;
  for (std::size_t i = 0; i < screen.cells.size(); i += 2) {
    screen.cells[i] = static_cast<std::uint8_t>(i / 2 * 7);
    screen.cells[i + 1] = static_cast<std::uint8_t>(0x10 + (i / 160) % 0x60);
  }
  screen.cursor.start_line = pc::kCursorHiddenStart;
  if (host::LoadBaseFont(screen.glyphs)) std::abort();
  return screen;
}

void PaintEverything(benchmark::State& state) {
  const pc::ScreenSnapshot screen = BusyScreen();
  host::TextModePainter painter(2);
  for (auto _ : state) {
    painter.Invalidate();
    benchmark::DoNotOptimize(painter.Paint(screen, {}).size());
  }
}
BENCHMARK(PaintEverything)->Unit(benchmark::kMicrosecond);

void PaintFullAndCopy(benchmark::State& state) {
  const pc::ScreenSnapshot screen = BusyScreen();
  host::TextModePainter painter(2);
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(painter.Pixels()), painter.Width(), painter.Height(), 32,
      painter.Width() * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) {
    painter.Invalidate();
    painter.Paint(screen, {});
    SDL_Rect to{240, 140, painter.Width(), painter.Height()};
    SDL_BlitSurface(from, nullptr, window, &to);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(window);
  SDL_FreeSurface(from);
}
BENCHMARK(PaintFullAndCopy)->Unit(benchmark::kMicrosecond);

// Four status digits and nine meters (the columns 68..76 of one row, and the
// bar above each) change.
void PaintChangedCells(benchmark::State& state) {
  pc::ScreenSnapshot screen = BusyScreen();
  host::TextModePainter painter(2);
  painter.Paint(screen, {});
  std::uint8_t value = 0;
  for (auto _ : state) {
    ++value;
    for (int column = 76; column < 80; ++column)
      screen.cells[static_cast<std::size_t>(pc::CellOffset(column + 1, 24))] = '0' + value % 10;
    for (int column = 67; column < 76; ++column)
      screen.cells[static_cast<std::size_t>(pc::CellOffset(column + 1, 8 + value % 2))] ^= 0x03;
    benchmark::DoNotOptimize(painter.Paint(screen, {}).size());
  }
  state.counters["cells"] = painter.CellsDrawn();
}
BENCHMARK(PaintChangedCells)->Unit(benchmark::kMicrosecond);

void PaintNothingChanged(benchmark::State& state) {
  const pc::ScreenSnapshot screen = BusyScreen();
  host::TextModePainter painter(2);
  painter.Paint(screen, {});
  for (auto _ : state)
    benchmark::DoNotOptimize(painter.Paint(screen, {}).size());
}
BENCHMARK(PaintNothingChanged)->Unit(benchmark::kMicrosecond);

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The pixels of the menu bar's first 40 cells.
std::vector<std::uint32_t> MenuBar(Display* display, Window window) {
  XImage* image = XGetImage(display, window, 0, 0, 720, 32, AllPlanes, ZPixmap);
  std::vector<std::uint32_t> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < 32; y += 3) {
    for (int x = 0; x < 720; ++x)
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
  }
  XDestroyImage(image);
  return pixels;
}

void RealProgram(benchmark::State& state) {
  for (auto _ : state) {
    e2e::XvfbSession x(1920, 1080);
    x.Start({QM_EDITOR_PATH, "--window", "--scale", "2", "--no-audio"});
    const unsigned long window = x.WaitForWindow("Quavermill");
    if (window == 0) {
      state.SkipWithError("no window");
      return;
    }
    Display* display = x.XDisplay();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the first frames, then still
    const double cpu_before = CpuSeconds(x.ProgramPid());
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["cpu_percent"] = 100.0 * (CpuSeconds(x.ProgramPid()) - cpu_before) / seconds;

    std::vector<double> latencies;
    const KeyCode keys[2] = {XKeysymToKeycode(display, XK_Right),
                             XKeysymToKeycode(display, XK_Left)};
    for (int i = 0; i < 200; ++i) {
      const std::vector<std::uint32_t> before = MenuBar(display, window);
      const Clock::time_point pressed = Clock::now();
      XTestFakeKeyEvent(display, keys[i % 2], True, CurrentTime);
      XTestFakeKeyEvent(display, keys[i % 2], False, CurrentTime);
      XFlush(display);
      while (MenuBar(display, window) == before) {
        if (Clock::now() - pressed > std::chrono::seconds(2)) break;
      }
      latencies.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["key_to_cell_median_ms"] = latencies[latencies.size() / 2];
    state.counters["key_to_cell_p99_ms"] = latencies[latencies.size() * 99 / 100];
    x.Keys({"alt+x"});
    x.WaitForExit();
  }
}
BENCHMARK(RealProgram)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
