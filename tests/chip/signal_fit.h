// SPDX-License-Identifier: GPL-2.0-or-later
// Comparing a render with a recording: the best whole-sample offset, a
// least-squares gain and the SNR that leaves, and the recording's level
// contour against ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chip_testing {

using Samples = std::vector<std::int16_t>;

// A 16-bit mono WAV file's samples (empty, with a test failure, if it
// cannot be read).
Samples ReadWav(const std::string& path);

struct Fit {
  int offset = 0;  // ours[i + offset] lines up with ref[i]
  double gain = 1;
  double snr_db = -1e9;
};

// SNR over ref[from, to) of ours shifted by offset and scaled by a gain
// fitted by least squares.
Fit FitAt(const Samples& ref, const Samples& ours, int offset, std::size_t from, std::size_t to);

// The best of FitAt() over the offsets -max_offset..max_offset.
Fit BestFit(const Samples& ref, const Samples& ours, std::size_t from, std::size_t to,
            int max_offset);

// The mean |dB| difference of the RMS levels of ref and ours (at unity
// gain, ours shifted by offset) in windows of `window` samples over [from,
// to), over the windows where either is above -60 dBFS.
double LevelContourDb(const Samples& ref, const Samples& ours, int offset, std::size_t from,
                      std::size_t to, std::size_t window);

}  // namespace chip_testing
