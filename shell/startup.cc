// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/startup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/engine_init.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/song_history.h"
#include "engine/timer_tick.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "shell/bank_error_box.h"
#include "shell/dispatch.h"
#include "shell/glyphs.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/screen_entries.h"
#include "shell/start_values.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"

std::string SongDirectory;
std::string SongDirectoryHost;

void SetSongDirectory(std::string host_dir) {
  if (host_dir.empty() || host_dir.back() != '/') host_dir += '/';
  SongDirectory = pc::Utf8ToCp437(host_dir);
  SongDirectoryHost = std::move(host_dir);
}

namespace {

// PIT channel 0: mode byte 34h (channel 0, low then high byte, rate
// generator) to the control port, then the divisor to the data port.
constexpr std::uint16_t kPitControlPort = 0x43;
constexpr std::uint16_t kPitChannel0Port = 0x40;
constexpr std::uint8_t kPitChannel0RateMode = 0x34;
// 1,193,182 Hz / 17,408 = 68.54 ticks per second.
constexpr std::uint32_t kTickDivisor = 17408;

constexpr int kExitBankMissing = 1;

struct SavedTimer {
  pc::InterruptHandler handler = nullptr;
  std::uint32_t divisor = 65536;
};
SavedTimer saved_timer;

void SetTimerDivisor(std::uint32_t divisor) {
  pc::Out(kPitControlPort, kPitChannel0RateMode);
  pc::Out(kPitChannel0Port, static_cast<std::uint8_t>(divisor & 0xFF));  // 65,536 is sent as 0
  pc::Out(kPitChannel0Port, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

void GiveTimerBack() {
  pc::SetIntVec(pc::kTimerTickVector, saved_timer.handler);
  SetTimerDivisor(saved_timer.divisor);
}

void ClearWholeScreen() {
  TextAttr = 0x07;
  Window(1, 1, 80, 25);
  ClrScr();
}

[[noreturn]] void AbortWithoutBank(const BankFailure& failure) {
  ShowBankErrorBox(CurrentVoiceBankSearch().shown_name, failure);
  if (ReadKey() == 0) ReadKey();  // an extended key is read whole
  ClearWholeScreen();
  GiveTimerBack();
  // The cursor stays hidden on this way out.
  pc::Exit(kExitBankMissing);
}

// A command-line song with patterns plays at once and is shown in trace
// mode. Leaving trace mode with a hot key goes where that key asks, as it
// does from every other screen.
StartOutcome PlayCommandLineSong() {
  Run(Screens().LoadCommandLineSong);
  // Undo ends at the song the program started with.
  StartSongHistory();
  if (SongLength == 0) return StartOutcome::kRunMenu;
  StartPlayback(0, 0);
  NextScreen = kTraceScreen;
  return DispatchScreens() == DispatchOutcome::kQuit ? StartOutcome::kQuit : StartOutcome::kRunMenu;
}

}  // namespace

StartOutcome StartUp() {
  pc::SetVideoMode3();
  ResetConsole();
  UploadProgramGlyphs();
  ClearWindowStack();

  saved_timer.handler = pc::GetIntVec(pc::kTimerTickVector);
  pc::SetIntVec(pc::kTimerTickVector, TimerTick);

  AllocatePatternStore();

  saved_timer.divisor = pc::PitDivisor();
  SetTimerDivisor(kTickDivisor);

  DrawMainScreen();

  // Also puts every bank voice to Silence and the meters to 0.
  InitEngineState();
  InitShellStartValues();

  InitOplChip();

  if (const std::optional<BankFailure> failure = LoadVoiceBank()) AbortWithoutBank(*failure);

  NewSong();

  SetSongDirectory(pc::CurrentHostDirectory());
  return PlayCommandLineSong();
}

void ShutDown() {
  StopPlayback();
  GiveTimerBack();
  ClearWholeScreen();
  ShowCursor();
  ClearWindowStack();
}

void QuavermillMain() {
  if (StartUp() == StartOutcome::kRunMenu) RunMainMenu();
  ShutDown();
}
