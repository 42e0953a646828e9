// SPDX-License-Identifier: GPL-2.0-or-later
// The voice testing mode's latency as a player meets it: from a tone key's
// bytes written to the real program's terminal to the first sample of its
// note leaving the program, on a private PulseAudio server's null sink.
//
// The sound is recorded from the sink's monitor. What the server adds after
// the program is measured and taken off:
// - the monitor's own buffering: reference clicks played into the sink from
//   here, each at the time the server gives for it, against their arrival
//   in the recording;
// - the server's buffering of the program's stream: pactl's buffer and sink
//   latency of its sink input, read after every key.
// Prints the figures; exit code 0 when it could measure, whatever they are.
//
// With --midi the notes come from a MIDI keyboard instead: a JACK client on
// a private JACK server (its dummy driver) sends each note-on to the
// program's virtual port, and the time counts from the start of the JACK
// cycle that sent it.
//
//   tone_key_latency [KEYS] [--midi]   (default 60 keys and 20 clicks, about 25 s)
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/voices/pty_program.h"
#include "bench/voices/pulse_rig.h"
#include "tests/support/jack_rig.h"

namespace {

using namespace std::chrono_literals;
using bench::kRecordRateHz;
constexpr int kClicks = 20;

// One bank voice, a ping: the carrier struck at once, held, released at
// once (release rate 15), the modulator silent, additive.
void WriteBank(const std::string& path) {
  const std::array<std::uint8_t, 20> record = {'P',  'i',  'n',  'g',  ' ',  ' ',  ' ',
                                               ' ',  ' ',  ' ',  0x01, 0x21, 0x3F, 0x00,
                                               0x00, 0xF0, 0x00, 0x0F, 0x01, 0x00};
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), record.size());
}

// The server's buffering of the program's stream now: buffer latency plus
// sink latency of the one sink input, in ns; -1 when pactl does not say.
std::int64_t StreamBufferingNs() {
  std::FILE* out = popen("pactl list sink-inputs 2>/dev/null", "r");
  if (out == nullptr) return -1;
  std::int64_t buffer_us = -1, sink_us = -1;
  char line[512];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    long long us = 0;
    if (std::sscanf(line, " Buffer Latency: %lld usec", &us) == 1) buffer_us = us;
    if (std::sscanf(line, " Sink Latency: %lld usec", &us) == 1) sink_us = us;
  }
  pclose(out);
  return buffer_us < 0 || sink_us < 0 ? -1 : (buffer_us + sink_us) * 1000;
}

// Where sound starts after at least 20 ms of silence: the first sample above
// 3 % of the loudest. The note is C-7 with an instant attack, so that lies
// within a few samples of the key-on whatever the sine's phase.
std::vector<std::size_t> Onsets(const std::vector<float>& s, std::size_t from) {
  float peak = 0;
  for (std::size_t i = from; i < s.size(); ++i)
    peak = std::max(peak, std::abs(s[i]));
  std::vector<std::size_t> onsets;
  std::size_t quiet = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    const float a = std::abs(s[i]);
    if (a < 0.003f * peak) {
      ++quiet;
    } else if (a > 0.03f * peak) {
      if (quiet >= kRecordRateHz / 50) onsets.push_back(i);
      quiet = 0;
    }
  }
  return onsets;
}

struct Stats {
  double median_ms, worst_ms;
};
Stats Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

void Print(const char* what, const Stats& s) {
  std::printf("  %-62s median %5.1f ms, worst %5.1f ms\n", what, s.median_ms, s.worst_ms);
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "tone_key_latency: %s\n", why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int keys = 60;
  bool midi = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--midi") {
      midi = true;
    } else {
      keys = std::max(1, std::atoi(argv[i]));
    }
  }
  std::string why;
  bench::PulseServer server;
  if (!server.Start(&why)) return Fail(why);
  // The MIDI keyboard: a JACK client, connected once the program's virtual
  // port is there. JACK_DEFAULT_SERVER is set here for the program too.
  qm_test::JackServer jack;
  qm_test::JackMidiSender keyboard;
  if (midi && !jack.Start(&why)) return Fail(why);
  if (midi && !keyboard.Open("keyboard", &why)) return Fail(why);
  const std::string bank = (server.Directory() / "PING.BNK").string();
  WriteBank(bank);
  bench::MonitorRecorder recorder;
  if (!recorder.Start(&why)) return Fail(why);
  bench::ClickPlayer clicks;
  if (!clicks.Start(&why)) return Fail(why);

  bench::PtyProgram program;
  if (!program.Start({QM_EDITOR_PATH, "--bank", bank}, &why)) return Fail(why);
  if (!program.WaitForOutput("(F1=Help)", 10s)) return Fail("the program did not start");
  std::this_thread::sleep_for(500ms);
  // Editting, Choose & Test, Enter on the bank's voice, octave 6.
  program.Type("\x1b[C\x1b[C\x1b[B\x1b[B\x1b[B\r");
  if (!program.WaitForOutput("Voice:", 5s)) return Fail("no bank list");
  program.Type("\r");
  if (!program.WaitForOutput("Cycle toggle", 5s)) return Fail("no testing mode");
  program.Type("]]]]");
  std::this_thread::sleep_for(500ms);
  if (midi && !keyboard.Connect("Quavermill:Quavermill", &why)) return Fail(why);

  // The monitor's buffering first: clicks from here while the program is
  // silent.
  struct Event {
    bool click;
    std::int64_t ns;  // a click: when it sounds in the sink; a key: when typed
    std::int64_t stream_ns = -1;
  };
  std::vector<Event> events;
  const std::size_t first_sample = recorder.SampleCount();
  std::this_thread::sleep_for(100ms);
  for (int c = 0; c < kClicks; ++c) {
    events.push_back({true, clicks.Click()});
    std::this_thread::sleep_for(250ms);
  }
  // Each key: Q (C-7 at octave 6), held 100 ms, then O ends it; the pauses
  // vary so that the keys fall anywhere in the audio device's period.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_ms(0, 40);
  for (int k = 0; k < keys; ++k) {
    Event key{false, bench::SteadyNs()};
    if (midi) {
      // MIDI 96 is C-7, the note of Q at octave 6.
      keyboard.Send({0x90, 96, 100});
      while ((key.ns = keyboard.LastSentNs()) == 0)
        std::this_thread::sleep_for(100us);
    } else {
      program.Type("q");
    }
    std::this_thread::sleep_for(100ms);
    if (midi) {
      keyboard.Send({0x80, 96, 0});
    } else {
      program.Type("o");
    }
    key.stream_ns = StreamBufferingNs();
    events.push_back(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(150 + pause_ms(random)));
  }
  std::this_thread::sleep_for(300ms);
  program.Type("\x1b");
  std::this_thread::sleep_for(300ms);
  program.Type("\x1bx");
  const int status = program.Finish(5s);
  clicks.Stop();
  recorder.Stop();

  // A sample's arrival: the steady time of the read that returned its
  // block, less one sample period for each sample after it in the block.
  const std::vector<float> samples = recorder.Samples();
  const std::vector<bench::MonitorRecorder::Block> blocks = recorder.Blocks();
  const std::vector<std::size_t> onsets = Onsets(samples, first_sample);
  std::vector<double> arrivals;
  for (std::size_t onset : onsets) {
    const auto b = std::find_if(blocks.begin(), blocks.end(),
                                [&](const auto& block) { return block.end > onset; });
    arrivals.push_back(double(b->arrived_ns) - double(b->end - 1 - onset) * 1e9 / kRecordRateHz);
  }
  // Each event takes the first onset from 50 ms before it to 200 ms after: a
  // click may be read a little before the time the server gave for it.
  std::vector<double> monitor_ms, arrival_ms, stream_ms;
  std::vector<std::int64_t> stream_of_key;
  std::size_t next = 0;
  int unheard = 0;
  for (const Event& e : events) {
    while (next < arrivals.size() && arrivals[next] < double(e.ns) - 50e6)
      ++next;
    if (next == arrivals.size() || arrivals[next] > double(e.ns) + 200e6) {
      ++unheard;
      continue;
    }
    const double ms = (arrivals[next++] - double(e.ns)) / 1e6;
    if (e.click) {
      monitor_ms.push_back(ms);
    } else {
      arrival_ms.push_back(ms);
      stream_of_key.push_back(e.stream_ns);
    }
  }
  if (monitor_ms.empty() || arrival_ms.empty()) return Fail("heard no clicks or no notes");
  const Stats monitor = Of(monitor_ms);
  std::vector<double> sink_ms;
  for (double ms : arrival_ms)
    sink_ms.push_back(ms - monitor.median_ms);
  for (std::int64_t ns : stream_of_key)
    if (ns >= 0) stream_ms.push_back(double(ns) / 1e6);

  const char* from = midi ? "MIDI note-on" : "key bytes";
  std::printf(
      "%s latency: %zu notes heard (C-7), %zu reference clicks, "
      "%d events unheard; PulseAudio null sink at %d Hz; program exit status %d\n",
      midi ? "MIDI note" : "tone key", arrival_ms.size(), monitor_ms.size(), unheard, kRecordRateHz,
      status);
  Print("the monitor's own buffering (click in the sink -> read here)", monitor);
  std::printf("  %-62s least  %5.1f ms\n",
              "  (the clicks' times are the server's, good to a few ms)",
              *std::min_element(monitor_ms.begin(), monitor_ms.end()));
  Print((std::string(from) + " -> the note's first sample read from the monitor").c_str(),
        Of(arrival_ms));
  Print((std::string(from) + " -> the first sample out of the sink (less the median)").c_str(),
        Of(sink_ms));
  if (stream_ms.empty()) {
    std::printf("  pactl gave no latency of the program's stream\n");
    return 0;
  }
  // pactl reads the queue at any moment of the program's period; its median
  // is taken off every key, which leaves the program's figure on the safe
  // side of the queue a note's first sample met.
  const Stats stream = Of(stream_ms);
  Print("the server's buffering of the program's stream (pactl)", stream);
  std::vector<double> leaving_ms;
  for (double ms : sink_ms)
    leaving_ms.push_back(ms - stream.median_ms);
  const Stats leaving = Of(leaving_ms);
  Print((std::string(from) + " -> the first sample leaving the program").c_str(), leaving);
  const double goal_median = midi ? 10 : 12, goal_worst = midi ? 15 : 20;
  std::printf("  goal: median < %.0f ms, worst < %.0f ms: %s\n", goal_median, goal_worst,
              leaving.median_ms < goal_median && leaving.worst_ms < goal_worst ? "met" : "missed");
  return 0;
}
