// SPDX-License-Identifier: GPL-2.0-or-later
// The DEMO.QVM that the build writes, and the shipped bank, as the program
// reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/song_image.h"

namespace demo_test {

// The built file's bytes.
std::vector<std::uint8_t> BuiltDemoBytes();
// The built file through the program's QVM reader.
std::unique_ptr<SongImage> BuiltDemo();
// BankVoices as start-up fills them from the built ST.BNK.
void LoadBuiltBank();

}  // namespace demo_test
