// SPDX-License-Identifier: GPL-2.0-or-later
// The global hot keys, decoded for every screen.
#pragma once

#include <cstdint>

// Called right after a key read returned 0: reads the extended key's scan
// code, clears NextScreen, applies the hot key (F2, F3, #F3, F4, F7, F9, F10
// and Alt-X set NextScreen; F5, F6, #F6 start playback, F8 stops it; Alt-1
// to Alt-9 mute and unmute the channels) and returns the scan code for the
// screen's own use. F1 is each screen's own.
std::uint8_t ReadCommandKey();

// Whether the scan code is a hot key that starts or stops playback (F5, F6,
// #F6, F8): after it the player owns the chip's channels.
bool IsPlaybackKey(std::uint8_t scan);
