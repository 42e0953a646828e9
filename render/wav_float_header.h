// SPDX-License-Identifier: GPL-2.0-or-later
// The fmt chunk of a float WAV. libsndfile writes it in 16 bytes, as for
// PCM; for any format but PCM the WAV format gives it 18, the last two
// (cbSize) counting the bytes that follow (0), and readers such as sox warn
// of a header "missing extended part of fmt chunk" without them.
#pragma once

namespace render {

// Rewrites the chunks before the samples of the finished float WAV at fd
// (a descriptor open for reading and writing): the fmt chunk with its
// cbSize of 0, then the chunks that were there (the fact chunk with the
// length), with the room of libsndfile's PEAK chunk (the peak of each
// channel, which readers may ignore) taken for the two bytes and the rest
// left as a JUNK chunk, so that the samples stay where they are. A header
// laid out otherwise (an 18-byte fmt chunk already, or no room) is left as
// it is. Throws RenderError when the file cannot be read or written.
void GiveFloatFmtItsCbSize(int fd);

}  // namespace render
