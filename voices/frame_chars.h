// SPDX-License-Identifier: GPL-2.0-or-later
// The frame joints the voice screens draw besides the toolkit's box
// characters (tui/box_chars.h).
#pragma once

namespace box {

inline constexpr char kTeeDown = '\xC2';  // ┬
inline constexpr char kTeeUp = '\xC1';    // ┴

}  // namespace box
