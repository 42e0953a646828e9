// SPDX-License-Identifier: GPL-2.0-or-later
// The song name and composer dialog.
#pragma once

// NextScreen 4 (F4). Up, Down and Enter move to the other field; Esc closes
// and keeps both texts as typed: there is no way to discard an edit.
void EditSongInfo();
