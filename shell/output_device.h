// SPDX-License-Identifier: GPL-2.0-or-later
// The dialog in which the user picks the FM chip's port base: AdLib, or the
// FM part of a SoundBlaster at 220h or 240h.
#pragma once

// Opened from the File menu. The port changes at every move of the
// highlight; Enter and Esc both close the dialog and keep the last one. The
// global hot keys work inside; F1 shows the general help.
void SelectOutputDevice();
