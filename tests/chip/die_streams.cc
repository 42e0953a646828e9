// SPDX-License-Identifier: GPL-2.0-or-later
#include "die_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace chip_testing {

std::string DieDir() {
  const char* root = std::getenv("QM_SOURCE_DIR");
  return root != nullptr ? std::string(root) + "/tests/chip/die/" : QM_DIE_DIR;
}

DieStream ReadDieStream(const std::string& name) {
  DieStream stream;
  std::ifstream in(DieDir() + name + ".writes");
  if (!in) {
    ADD_FAILURE() << "cannot open " << DieDir() << name << ".writes";
    return stream;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    if (line.rfind("# samples ", 0) == 0) {
      fields.ignore(10);
      fields >> stream.samples;
      continue;
    }
    if (line.rfind("# seg ", 0) == 0) {
      fields.ignore(6);
      DieSegment seg;
      fields >> seg.name >> seg.first >> seg.end;
      stream.segments.push_back(seg);
      continue;
    }
    if (line.rfind("# noise ", 0) == 0) {
      fields.ignore(8);
      fields >> std::hex >> stream.noise;
      stream.has_noise = static_cast<bool>(fields);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    // T (chip samples, four decimals: a whole master clock) REG VAL (hex),
    // and "dataonly" for a data write sent alone.
    double t = 0;
    unsigned reg = 0, value = 0;
    std::string mark;
    fields >> t >> std::hex >> reg >> value;
    const bool fields_read = static_cast<bool>(fields);
    fields >> mark;
    if (!fields_read || reg > 0xFF || value > 0xFF || !(mark.empty() || mark == "dataonly")) {
      ADD_FAILURE() << name << ": bad line: " << line;
      continue;
    }
    const bool data_only = mark == "dataonly";
    if (data_only && (stream.writes.empty() || stream.writes.back().reg != reg)) {
      ADD_FAILURE() << name << ": a data write alone to another register: " << line;
      continue;
    }
    stream.writes.push_back({static_cast<std::uint64_t>(std::llround(t * chip::kClocksPerSample)),
                             static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value),
                             data_only});
  }
  return stream;
}

std::vector<std::int16_t> RenderDie(const DieStream& stream, chip::Ym3812& chip,
                                    std::size_t chunk) {
  std::vector<std::int16_t> out(stream.samples);
  std::size_t at = 0;
  const auto generate_to = [&](std::size_t end) {
    while (at < end) {
      const std::size_t n = std::min(chunk, end - at);
      chip.Generate(out.data() + at, n);
      at += n;
    }
  };
  for (const DieWrite& w : stream.writes) {
    const std::size_t sample = w.clock / chip::kClocksPerSample;
    if (sample >= out.size()) break;
    generate_to(sample);
    const int clock = static_cast<int>(w.clock % chip::kClocksPerSample);
    if (w.data_only) {
      chip.WriteDataAt(w.value, clock);
    } else {
      chip.WriteAt(w.reg, w.value, clock);
    }
  }
  generate_to(out.size());
  return out;
}

}  // namespace chip_testing
