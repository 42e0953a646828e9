// SPDX-License-Identifier: GPL-2.0-or-later
// What `render` and `vgm` play, told apart by the file's first bytes: a
// file that starts with "Vgm " (or is gzip-compressed, to say so) is a
// register log, one with the QVM magic ("QVM1.0", "QVM1.1") a song, and any
// other a .MUS song when its name ends in .mus (in any case).
//
// Each is read with the bound of its format: a VGM's header first, then its
// commands a window at a time up to its end-of-file offset (a file beyond
// the 4 GiB that offset can count is refused), a QVM song only when it is no
// larger than any song can be, a .MUS song only as far as its import reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/byte_source.h"
#include "render/vgm_reader.h"

namespace render {

enum class InputKind { kVgmLog, kSong };

inline constexpr std::uint64_t kMaxVgmFileBytes = 4 + 0xFFFF'FFFFull;

struct RenderInput {
  InputKind kind = InputKind::kSong;
  std::string path;
  dev_t device = 0;  // the file, so that no output replaces it
  ino_t inode = 0;
  // kVgmLog: the open file, its header read and every command checked.
  std::shared_ptr<const ByteSource> vgm_file;
  VgmHeader vgm_header;
  // kSong: puts the song into the song globals; called on the machine that
  // start-up has prepared (after NewSong).
  std::function<void()> install_song;
};

// Throws RenderError ("PATH: reason") for a file that cannot be opened, is
// not a regular file, has no kind of ours, is larger than its format allows,
// or is damaged.
RenderInput LoadSongForRender(const std::string& path);

}  // namespace render
