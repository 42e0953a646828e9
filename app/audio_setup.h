// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's sound: the audio output, or silence with one line that says so.
#pragma once

#include <cstdio>
#include <memory>

#include "app/options.h"
#include "host/audio_device.h"

namespace app {

// Opens the audio output unless --no-audio. Returns nullptr when there is
// none: the program then runs on the steady clock with no chip sink,
// otherwise unchanged. When the user did not ask for silence, that is said
// once on `messages` (standard error, which the terminal host keeps in its
// log while the screen is up). Call it after power-on and before the timer
// thread starts.
std::unique_ptr<host::AudioDevice> OpenAudio(const EditorOptions& options, std::FILE* messages);

}  // namespace app
