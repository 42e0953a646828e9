// SPDX-License-Identifier: GPL-2.0-or-later
// Fills in what the shell reaches through hooks: the screens of the
// subsystems above it, the help, and where the voice bank is looked for.
#pragma once

#include "app/options.h"

namespace app {

// Sets every hook: the shell's screen entries, the tick's live-display hook
// and the voice bank's places (app/data_places.h).
void WireProgram(const EditorOptions& options);

}  // namespace app
