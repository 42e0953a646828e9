// SPDX-License-Identifier: GPL-2.0-or-later
// How far a long render has come, for the command line's progress bar.
#pragma once

#include <functional>

namespace render {

// Called now and then with the part done, 0..1; may be empty.
using Progress = std::function<void(double done)>;

}  // namespace render
