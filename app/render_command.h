// `quavermill render FILE.vgm -o OUT.wav [--rate HZ]`: renders a VGM log of
// YM3812 writes through the chip into an audio file.
#pragma once

// argv[0] is "render". Returns the process exit code: 0 on success, 1 when
// the input or output fails, 2 for a wrong command line.
int RunRenderCommand(int argc, char** argv);
