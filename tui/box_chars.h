// SPDX-License-Identifier: GPL-2.0-or-later
// The code page 437 characters the screens draw their frames with.
#pragma once

namespace box {

inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kVertical = '\xB3';     // │
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘
inline constexpr char kTeeRight = '\xC3';     // ├
inline constexpr char kTeeLeft = '\xB4';      // ┤
inline constexpr char kCross = '\xC5';        // ┼
inline constexpr char kFullBlock = '\xDB';    // █
inline constexpr char kUpperHalf = '\xDF';    // ▀
inline constexpr char kLowerHalf = '\xDC';    // ▄

}  // namespace box
