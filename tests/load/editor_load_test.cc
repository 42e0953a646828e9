// SPDX-License-Identifier: GPL-2.0-or-later
// The program under load as a fast typist meets it: 100 keys a second into
// the pattern editor, then into trace mode, while a song that keeps all nine
// channels busy plays at speed 1 with every live view on. The real program
// (app/'s wiring) on the real timer thread and the steady clock; a host
// copies the screen thousands of times a second all the while.
//
// No key is missed (every note typed lands in its cell; every mute switch
// comes back), every copy of the screen is a whole picture, and the ticks
// keep their times. Those are a bound on wall time, so with a wide margin:
// on an idle machine a tick starts well under a millisecond late and none
// is a period late; on one whose cores are all busy the system now and
// then wakes the timer thread a period late or more, and a tick is skipped.
// A fault of the program (the machine held too long) moves every tick: the
// mean start stays under a quarter period, at most one tick in a hundred
// is skipped, none starts ten periods late. Checked in the optimised
// build; under a sanitizer, whose ticks take many times as long, printed.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/wiring.h"
#include "engine/editor_state.h"
#include "engine/player.h"
#include "engine/song.h"
#include "engine/timer_tick.h"
#include "patterns/entry_keys.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "tests/load/screen_watcher.h"
#include "tests/load/tick_probe.h"
#include "tests/load/whole_picture.h"
#include "tests/support/busy_song.h"
#include "tests/support/shell_fixture.h"

namespace {

using namespace std::chrono_literals;
using qm_test::Peek;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kTicksOnTime = false;
#else
constexpr bool kTicksOnTime = true;
#endif

constexpr auto kKeyInterval = 10ms;  // 100 keys a second
constexpr int kFirstTypedPattern = 40;
constexpr int kTypedPatterns = 2;
constexpr std::uint8_t kOctave = 2;  // the editor's at start-up
constexpr int kMuteRounds = 56;      // each channel's switch, an even number of times

struct TypedNote {
  int pattern, line, channel;
  NoteByte note;
};

struct Script {
  std::vector<pc::PcKey> keys;
  std::vector<TypedNote> notes;  // where each note typed must land
};

pc::PcKey Named(std::string_view name) {
  return pc::KeyFromName(name).value();
}

// Channel after channel of the typed patterns, every line a note: the tone
// keys in turn (both cases), then Right, Right and Home to the next
// channel's line 0, or "+" and Home, Home to the next pattern's channel 1.
Script EditorScript() {
  Script script;
  int n = 0;
  for (int p = kFirstTypedPattern; p < kFirstTypedPattern + kTypedPatterns; ++p) {
    for (int c = 1; c <= kChannelCount; ++c) {
      for (int line = 0; line < kLinesPerPattern; ++line, ++n) {
        const char key = ToneKeys[static_cast<std::size_t>(n) % ToneKeys.size()].key;
        const char typed = n % 2 == 0 ? key : static_cast<char>(std::tolower(key));
        script.keys.push_back(pc::PcKey::Char(static_cast<std::uint8_t>(typed)));
        script.notes.push_back({p, line, c, *NoteForKey(key, kOctave)});
      }
      if (c < kChannelCount) {
        script.keys.insert(script.keys.end(), {Named("Right"), Named("Right"), Named("Home")});
      } else {
        script.keys.insert(script.keys.end(), {pc::PcKey::Char('+'), Named("Home"), Named("Home")});
      }
    }
  }
  return script;
}

// Alt-1..Alt-9 round after round: each channel muted and unmuted in turn.
std::vector<pc::PcKey> MuteScript() {
  std::vector<pc::PcKey> keys;
  for (int round = 0; round < kMuteRounds; ++round)
    for (int c = 1; c <= kChannelCount; ++c)
      keys.push_back(Named("Alt-" + std::to_string(c)));
  return keys;
}

// As a terminal delivers a fast typist's keys: one every 10 ms by the
// clock, however long the program takes over each.
void Type(const std::vector<pc::PcKey>& keys) {
  auto due = std::chrono::steady_clock::now();
  for (const pc::PcKey key : keys) {
    std::this_thread::sleep_until(due);
    pc::PushKey(key);
    due += kKeyInterval;
  }
}

double Milliseconds(double samples) {
  return samples / pc::kChipSampleRateHz * 1000;
}

class EditorUnderLoad : public qm_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    app::EditorOptions options;
    options.bank_file = (dir_.path() / "ST.BNK").string();
    options.no_audio = true;
    app::WireProgram(options);
  }
  void TearDown() override {
    pc::StopTimerThread();
    ShellTest::TearDown();
    SetLiveDisplayHook(nullptr);
  }

  // Until the timer thread's ticks have drawn the status numbers (the
  // song's length), which they do from their first; the figures start here.
  void WaitForTheTick() {
    const auto give_up = std::chrono::steady_clock::now() + 30s;  // ends only a failing run
    while (host_.Text(70, 23, 2) != "64" && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(5ms);
    ASSERT_EQ(host_.Text(70, 23, 2), "64");
    Peek([] { return qm_load::TakeTickProbeFigures(); });
  }

  // The figures of one phase, checked and printed.
  void CheckTicks(const char* phase, double seconds) {
    const qm_load::TickLateness ticks = Peek([] { return qm_load::TakeTickProbeFigures(); });
    const double period = Peek([] { return pc::TickPeriodSamples(); });
    std::printf(
        "%s: %llu ticks, worst start %.3f ms after its time, mean %.3f ms (period %.2f ms), %llu "
        "skipped\n",
        phase, static_cast<unsigned long long>(ticks.ticks), Milliseconds(ticks.worst_samples),
        ticks.ticks ? Milliseconds(ticks.total_samples / static_cast<double>(ticks.ticks)) : 0.0,
        Milliseconds(period), static_cast<unsigned long long>(ticks.skipped));
    if (!kTicksOnTime) return;
    ASSERT_GT(ticks.ticks, 0u) << phase;
    EXPECT_LT(ticks.total_samples / static_cast<double>(ticks.ticks), period / 4) << phase;
    EXPECT_LE(ticks.skipped, ticks.ticks / 100) << phase;
    EXPECT_LT(ticks.worst_samples, 10 * period) << phase;
    // The timer kept its rate all the while.
    EXPECT_GT(static_cast<double>(ticks.ticks), 0.9 * seconds * pc::kChipSampleRateHz / period)
        << phase;
  }

  void CheckScreen(const char* phase, qm_load::ScreenWatcher& watcher) {
    watcher.Stop();
    std::printf("%s: %d copies of the screen, %d torn\n", phase, watcher.Copies(), watcher.Torn());
    EXPECT_EQ(watcher.Torn(), 0) << phase << ": " << watcher.FirstFault();
    EXPECT_GT(watcher.Copies(), 5000) << phase;
  }
};

TEST_F(EditorUnderLoad, MissesNoKeyLetsNoTickRunLateAndTearsNoPicture) {
  StartProgram();
  Peek([] {
    qm_test::FillBusySong(kPatternCount, 1);
    for (int p = kFirstTypedPattern; p < kFirstTypedPattern + kTypedPatterns; ++p)
      for (int l = 0; l < kLinesPerPattern; ++l)
        for (int c = 1; c <= kChannelCount; ++c)
          NoteAt(p, l, c) = kNoteEmpty;
    EditPattern = kFirstTypedPattern;
    // Real time from here: the steady clock and the timer thread.
    pc::SetMachineClock(nullptr);
    return 0;
  });
  pc::StartTimerThread();
  Peek([] {
    qm_load::InstallTickProbe();
    return 0;
  });

  // The editor, with the song playing (F5) and its meters and voice view on.
  Press({"F2", "F5"});
  ASSERT_EQ(Peek([] { return std::tuple(Playing, MetersOn, VoicesViewOn, EditorLayout); }),
            std::tuple(1, 1, 1, 1));
  WaitForTheTick();
  const Script script = EditorScript();
  {
    qm_load::ScreenWatcher watcher(qm_load::EditorPictureFault);
    const auto start = std::chrono::steady_clock::now();
    Type(script.keys);
    ASSERT_TRUE(host_.WaitForKeyWait());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    CheckScreen("editor", watcher);
    CheckTicks("editor", took.count());
  }
  int missed = 0;
  std::string first_missed;
  Peek([&] {
    for (const TypedNote& n : script.notes) {
      if (NoteAt(n.pattern, n.line, n.channel) == n.note) continue;
      if (missed++ == 0)
        first_missed = "pattern " + std::to_string(n.pattern) + " line " + std::to_string(n.line) +
                       " channel " + std::to_string(n.channel);
    }
    return 0;
  });
  std::printf("editor: %zu keys typed, %d of %zu notes not in their cell\n", script.keys.size(),
              missed, script.notes.size());
  EXPECT_EQ(missed, 0) << "the first: " << first_missed;

  // Trace mode with all three views, the mute switches typed as fast.
  const PatternPlane notes = Peek([] { return *NotePlane; });
  Press({"F7"});
  ASSERT_EQ(Peek([] { return std::tuple(Playing, TraceOn, MetersOn, VoicesViewOn); }),
            std::tuple(1, 1, 1, 1));
  WaitForTheTick();
  const std::vector<pc::PcKey> mutes = MuteScript();
  {
    qm_load::ScreenWatcher watcher(
        [&notes](const pc::ScreenSnapshot& s) { return qm_load::TracePictureFault(s, notes); });
    const auto start = std::chrono::steady_clock::now();
    Type(mutes);
    ASSERT_TRUE(host_.WaitForKeyWait());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    CheckScreen("trace mode", watcher);
    CheckTicks("trace mode", took.count());
  }
  const int muted = Peek([] {
    int n = 0;
    for (int c = 1; c <= kChannelCount; ++c)
      n += ChannelOn[static_cast<std::size_t>(c)] != kChannelAudible;
    return n;
  });
  std::printf("trace mode: %zu keys typed, %d channels left muted\n", mutes.size(), muted);
  EXPECT_EQ(muted, 0);
  EXPECT_EQ(Peek([] { return std::tuple(Playing, TraceOn); }), std::tuple(1, 1));
  Peek([] {
    qm_load::RemoveTickProbe();
    return 0;
  });
}

}  // namespace
