// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/song_input.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "formats/mus_import.h"
#include "formats/qvm_format.h"
#include "formats/qvm_reader.h"
#include "formats/song_image.h"
#include "platform/byte_cursor.h"
#include "render/input_file.h"
#include "render/render_error.h"

namespace render {
namespace {

constexpr std::size_t kIdentBytes = 8;

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

bool HasMusExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == "mus";
}

std::string Mib(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// The log's header first, from its first bytes; then every command, read a
// window at a time, checked before anything plays.
void ReadVgmInput(const std::shared_ptr<const InputFile>& file, RenderInput& input) {
  if (file->size() > kMaxVgmFileBytes) {
    throw RenderError(file->path() + ": larger than a VGM file can be (" + Mib(file->size()) +
                      "; its header counts at most 4 GiB)");
  }
  input.kind = InputKind::kVgmLog;
  try {
    input.vgm_header = CheckVgm(*file);
  } catch (const pc::FormatError& e) {
    throw RenderError(file->path() + ": " + e.what());
  }
  input.vgm_file = file;
}

// A song read whole into an image, which goes into the song globals when
// the render starts.
void InstallWhenPlayed(std::unique_ptr<SongImage> image, RenderInput& input) {
  const std::shared_ptr<const SongImage> song = std::move(image);
  input.install_song = [song] { ReplaceSong(*song); };
}

void ReadQvmInput(const InputFile& file, RenderInput& input) {
  if (file.size() > qvm::kMaxFileBytes) {
    throw RenderError(file.path() + ": larger than any QVM song can be (" +
                      std::to_string(file.size()) + " bytes; a song is at most " +
                      Mib(qvm::kMaxFileBytes) + ")");
  }
  const std::vector<std::uint8_t> bytes = file.ReadPrefix(qvm::kMaxFileBytes);
  try {
    InstallWhenPlayed(ReadQvm(bytes), input);
  } catch (const pc::FormatError& e) {
    throw RenderError(file.path() + ": " + e.what());
  }
}

// Imported into the empty song, as the editor imports into a new one.
void ReadMusInput(const InputFile& file, RenderInput& input) {
  const std::vector<std::uint8_t> bytes = file.ReadPrefix(kMusMaxReadBytes);
  try {
    InstallWhenPlayed(ReadMus(bytes, *NewSongImage()), input);
  } catch (const pc::FormatError& e) {
    throw RenderError(file.path() + ": " + e.what());
  }
}

}  // namespace

RenderInput LoadSongForRender(const std::string& path) {
  const auto shared_file = std::make_shared<const InputFile>(path);
  const InputFile& file = *shared_file;
  RenderInput input;
  input.path = path;
  input.device = file.device();
  input.inode = file.inode();
  const std::vector<std::uint8_t> ident = file.ReadPrefix(kIdentBytes);
  if (ident.empty()) throw RenderError(path + ": empty file");
  if (StartsWith(ident, "Vgm ") || StartsWith(ident, "\x1F\x8B")) {
    ReadVgmInput(shared_file, input);
  } else if (StartsWith(ident, "QVM1.0") || StartsWith(ident, "QVM1.1")) {
    ReadQvmInput(file, input);
  } else if (HasMusExtension(path)) {
    ReadMusInput(file, input);
  } else {
    throw RenderError(path +
                      ": not a VGM file (\"Vgm \"), a QVM song (\"QVM1.0\", \"QVM1.1\") or a "
                      ".MUS song (by its extension)");
  }
  return input;
}

}  // namespace render
