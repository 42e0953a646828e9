// SPDX-License-Identifier: GPL-2.0-or-later
#include "probe.h"

#include <map>

#include "operator_formula.h"

namespace chip_test {

unsigned FreezePhase(ChipRig& rig, unsigned fnum, unsigned block, std::size_t run) {
  rig.KeyOn(0, fnum, block);
  rig.Render(run);
  rig.KeyOn(0, 0, block);
  // Key-on restarts the phase at one increment after the key-on sample.
  return static_cast<unsigned>(((run * Increment(fnum, block, 2)) & 0x7FFFF) >> 9);
}

std::vector<int> Attenuations(ChipRig& rig, unsigned phase, std::size_t n) {
  // Output value -> attenuation at this phase, -2 where two share a value.
  std::map<int, int> reading;
  for (int a = 0; a < 512; ++a) {
    const auto [it, fresh] = reading.emplace(FormulaOutput(0, static_cast<int>(phase), a), a);
    if (!fresh) it->second = -2;
  }
  std::vector<int> att(n);
  const std::vector<std::int16_t> out = rig.Render(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto it = reading.find(out[i]);
    att[i] = it == reading.end() || it->second < 0 ? -1 : it->second;
  }
  return att;
}

}  // namespace chip_test
