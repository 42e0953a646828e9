// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/song_file.h"

#include <algorithm>
#include <chrono>

#include "formats/qvm_format.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "shell/startup.h"

namespace {

// File calls answer with their codes here: every failure is reported.
class CheckingOff {
 public:
  CheckingOff() : was_(pc::IoChecking()) { pc::SetIoChecking(false); }
  ~CheckingOff() { pc::SetIoChecking(was_); }
  CheckingOff(const CheckingOff&) = delete;
  CheckingOff& operator=(const CheckingOff&) = delete;

 private:
  bool was_;
};

// The song files a save writes, and how old a temporary of one must be to
// count as left behind: a save takes milliseconds, one of another instance
// of the program under way keeps its own.
constexpr std::string_view kSongFileMask = "*.QVM";
constexpr std::chrono::seconds kStaleAfter{60};

std::string Reason(int code) {
  return std::string(pc::IoErrorText(code)) + ".";
}

pc::DosFile Bound(const SongFile& file) {
  pc::DosFile f;
  pc::AssignHostPath(f, file.host_path);
  f.name = file.shown;
  return f;
}

}  // namespace

SongFile SongFileNamed(std::string_view dos_name) {
  pc::DosFile f;
  pc::AssignIn(f, SongDirectoryHost, dos_name);
  return {std::string(dos_name), f.host_path};
}

SongFile SongFileListed(std::string_view shown, std::string_view host_name) {
  return {std::string(shown), SongDirectoryHost + std::string(host_name)};
}

bool SongFileOpens(const SongFile& file) {
  CheckingOff checking_off;
  pc::DosFile f = Bound(file);
  if (pc::Reset(f, 1) != pc::kIoOk) return false;
  pc::Close(f);
  return true;
}

std::optional<std::string> ReadSongFileBytes(const SongFile& file, std::vector<std::uint8_t>& bytes,
                                             std::size_t prefix) {
  bytes.clear();
  CheckingOff checking_off;
  pc::DosFile f = Bound(file);
  // Looked at before it is opened: a FIFO would wait for a writer.
  switch (pc::KindOf(f)) {
    case pc::FileKind::kDirectory:
      return "It is a directory.";
    case pc::FileKind::kOther:
      return "It is not a regular file.";
    default:
      break;
  }
  int code = pc::Reset(f, 1);
  if (code != pc::kIoOk) return Reason(code);
  std::uint32_t size = 0;
  code = pc::FileSize(f, &size);
  if (code == pc::kIoOk && prefix == 0 && size > qvm::kMaxFileBytes) {
    pc::Close(f);
    return "It is larger than any song file can be (" + std::to_string(size) + " bytes; at most " +
           std::to_string(qvm::kMaxFileBytes >> 20) + " MiB).";
  }
  bytes.resize(prefix == 0 ? size : std::min<std::size_t>(size, prefix));
  std::uint32_t done = 0;
  if (code == pc::kIoOk && !bytes.empty()) {
    code = pc::BlockRead(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &done);
  }
  pc::Close(f);
  if (code != pc::kIoOk) return Reason(code);
  // A file that shrank since its size was taken ends where it ends.
  bytes.resize(done);
  return std::nullopt;
}

void RemoveStaleSaveTemporaries(std::string_view host_dir) {
  pc::RemoveStaleReplacements(host_dir, kSongFileMask, kStaleAfter);
}

std::optional<std::string> WriteSongFileBytes(const SongFile& file,
                                              std::span<const std::uint8_t> bytes) {
  RemoveStaleSaveTemporaries(file.host_path.substr(0, file.host_path.rfind('/') + 1));
  CheckingOff checking_off;
  pc::DosFile f = Bound(file);
  if (pc::KindOf(f) == pc::FileKind::kDirectory) return "It is a directory.";
  int code = pc::RewriteReplacing(f, 1);
  if (code != pc::kIoOk) return Reason(code);
  code = pc::BlockWrite(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (code != pc::kIoOk) {
    pc::Discard(f);
    return Reason(code);
  }
  code = pc::Close(f);
  if (code != pc::kIoOk) return Reason(code);
  return std::nullopt;
}
