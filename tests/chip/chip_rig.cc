// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip_rig.h"

namespace chip_test {

double MeasureHz(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    // Ones' complement output: the sine's negative half ends at -1 or below.
    const double a = x[i - 1];
    const double b = x[i];
    if (!(a < 0 && b >= 0)) continue;
    const double t = static_cast<double>(i - 1) + (-a) / (b - a);
    if (first < 0) first = t;
    last = t;
    ++crossings;
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * kFs / (last - first);
}

}  // namespace chip_test
