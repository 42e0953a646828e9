// SPDX-License-Identifier: GPL-2.0-or-later
// The reference register streams of tests/chip/reference/, found through
// QM_SOURCE_DIR (or the source directory the build names) and rendered
// through the chip under the VGM timing rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chip/ym3812.h"

namespace qm_test {

// The folder of the recordings, ending in "/".
std::string ReferenceDir();

// All samples of stream NAME.vgm, as the header's total gives them.
std::vector<std::int16_t> RenderReference(const std::string& name, chip::Ym3812::Output output);

// The same with every write a sample later, and the first sample dropped:
// the chip's counters then stand at each write as a model's do that counts
// from zero at its reset (the chip's count one short of it, as the die's).
std::vector<std::int16_t> RenderReferenceCountingFromZero(const std::string& name,
                                                          chip::Ym3812::Output output);

}  // namespace qm_test
