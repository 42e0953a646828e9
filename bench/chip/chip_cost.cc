// SPDX-License-Identifier: GPL-2.0-or-later
// Plays one benchmark stream once, for counting the chip's instructions per
// sample; only the measured part is collected:
//   valgrind --tool=callgrind --toggle-collect='bench::Measured*'
//            build/release/bench/chip/chip_cost busy|busy-at|rhythm|idle
// (busy-at: the busy stream with each write at its master clock)
#include <cstdio>
#include <cstring>

#include "streams.h"

namespace bench {

[[gnu::noinline]] void Measured(const Stream& stream, chip::Ym3812& chip,
                                std::vector<std::int16_t>& out) {
  Play(stream, chip, out);
}

}  // namespace bench

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "busy";
  bench::Stream head;
  bench::Stream tail;
  if (std::strcmp(which, "idle") == 0) {
    // Keys off at 1 s; measured from 5 s, when everything has released.
    bench::SplitAt(bench::Idle(25.0), 5.0, head, tail);
  } else if (std::strcmp(which, "busy-at") == 0) {
    tail = bench::AtClocks(bench::BusyMelodic(20.0));
  } else if (std::strcmp(which, "rhythm") == 0) {
    tail = bench::Rhythm(20.0);
  } else {
    tail = bench::BusyMelodic(20.0);
  }
  chip::Ym3812 chip;
  std::vector<std::int16_t> out;
  bench::Play(head, chip, out);
  bench::Measured(tail, chip, out);
  long sum = 0;
  for (std::int16_t v : out)
    sum += v;
  std::printf("%s: %zu samples measured (checksum %ld)\n", which, out.size(), sum);
  return 0;
}
