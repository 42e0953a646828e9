// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill render SONG -o OUT [options]` and `quavermill vgm SONG -o
// OUT.vgm [--no-loop [--tail S]]`: renders and exports with no terminal
// and no audio device.
#pragma once

// argv[0] is the subcommand's name. Return the process exit code: 0 on
// success, 1 when the input or an output fails, 2 for a wrong command line.
int RunRenderCommand(int argc, char** argv);
int RunVgmCommand(int argc, char** argv);
