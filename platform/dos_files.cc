// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/machine_lock.h"
#include "platform/program.h"
#include "platform/replacement_files.h"

namespace pc {
namespace {

bool checking = true;

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

int CodeForErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoWriteError;
    case EIO:
      return writing ? kIoWriteError : kIoReadError;
    default:
      return kIoAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ...
  }
}

// ENOENT for a missing directory on the way is "path not found".
int CodeForOpen(int err, const std::string& path) {
  if (err != ENOENT) return CodeForErrno(err, false);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return kIoFileNotFound;
  struct stat st {};
  return ::stat(path.substr(0, slash).c_str(), &st) == 0 ? kIoFileNotFound : kIoPathNotFound;
}

int Check(const DosFile& f, int code) {
  if (code != kIoOk && checking) {
    std::string message = "Cannot access ";
    message += Cp437ToUtf8(f.name);
    message += ": ";
    message += IoErrorText(code);
    Fatal(message, code);
  }
  return code;
}

int OpenHost(DosFile& f, const std::string& path, int flags, std::uint32_t record_size) {
  if (f.name.empty() && f.host_path.empty()) return Check(f, kIoNotAssigned);
  if (f.IsOpen()) Close(f);
  int fd;
  int err = 0;
  {
    MachineUnlock during_the_system_call;
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0 && (flags & O_ACCMODE) == O_RDWR && (errno == EACCES || errno == EROFS)) {
      fd = ::open(path.c_str(), (flags & ~O_ACCMODE) | O_RDONLY | O_CLOEXEC);
    }
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
        errno = EISDIR;
      }
    }
    if (fd < 0) err = errno;
  }
  if (fd < 0) return Check(f, CodeForOpen(err, path));
  f.fd = fd;
  f.record_size = record_size == 0 ? 1 : record_size;
  return kIoOk;
}

}  // namespace

std::string_view IoErrorText(int code) {
  switch (code) {
    case kIoOk:
      return "No error";
    case kIoFileNotFound:
      return "File not found";
    case kIoPathNotFound:
      return "Path not found";
    case kIoTooManyFiles:
      return "Too many open files";
    case kIoAccessDenied:
      return "File access denied";
    case kIoNoMoreFiles:
      return "No more files";
    case kIoReadError:
      return "Disk read error";
    case kIoWriteError:
      return "Disk write error";
    case kIoNotAssigned:
      return "File not assigned";
    case kIoNotOpen:
      return "File not open";
    default:
      return "I/O error";
  }
}

void SetIoChecking(bool on) {
  checking = on;
}
bool IoChecking() {
  return checking;
}

void Assign(DosFile& f, std::string_view dos_name) {
  f = DosFile{};
  f.name = std::string(dos_name);
}

void AssignHostPath(DosFile& f, std::string_view host_path) {
  f = DosFile{};
  f.host_path = std::string(host_path);
  f.name = Utf8ToCp437(host_path);
}

void AssignIn(DosFile& f, std::string_view host_dir, std::string_view dos_name) {
  f = DosFile{};
  f.name = std::string(dos_name);
  f.host_path = ResolveUtf8Path(std::string(host_dir) + Cp437ToUtf8(dos_name));
}

FileKind KindOf(DosFile& f) {
  if (f.host_path.empty()) f.host_path = ResolveHostPath(f.name);
  struct stat st {};
  int result;
  {
    MachineUnlock during_the_system_call;
    result = ::stat(f.host_path.c_str(), &st);
  }
  if (result != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  return S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
}

int Reset(DosFile& f, std::uint32_t record_size) {
  if (f.host_path.empty()) f.host_path = ResolveHostPath(f.name);
  return OpenHost(f, f.host_path, O_RDWR, record_size);
}

int Rewrite(DosFile& f, std::uint32_t record_size) {
  if (f.host_path.empty()) f.host_path = ResolveHostPath(f.name);
  return OpenHost(f, f.host_path, O_RDWR | O_CREAT | O_TRUNC, record_size);
}

int RewriteReplacing(DosFile& f, std::uint32_t record_size) {
  if (f.host_path.empty()) f.host_path = ResolveHostPath(f.name);
  int fd;
  int err = 0;
  std::string replaced, temp;
  {
    MachineUnlock during_the_system_call;
    const std::optional<std::string> file = ReplacedFile(f.host_path);
    replaced = file.value_or(f.host_path);
    temp = TemporaryTemplate(replaced);
    fd = file ? ::mkostemp(temp.data(), O_CLOEXEC) : -1;
    if (fd < 0) err = file ? errno : ELOOP;
  }
  if (fd < 0) return Check(f, CodeForOpen(err, replaced));
  f.fd = fd;
  f.temp_path = temp;
  f.replaced = replaced;
  f.record_size = record_size == 0 ? 1 : record_size;
  return kIoOk;
}

int BlockRead(DosFile& f, void* buf, std::uint32_t count, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  const std::size_t want = static_cast<std::size_t>(count) * f.record_size;
  std::size_t got = 0;
  int err = 0;
  {
    MachineUnlock during_the_system_call;
    while (got < want) {
      const ssize_t n = ::read(f.fd, static_cast<char*>(buf) + got, want - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A partial record at the end is not read: step back over it.
    const std::size_t partial = got % f.record_size;
    if (partial != 0) {
      ::lseek(f.fd, -static_cast<off_t>(partial), SEEK_CUR);
      got -= partial;
    }
  }
  if (err != 0) return Check(f, CodeForErrno(err, false));
  const auto records = static_cast<std::uint32_t>(got / f.record_size);
  if (done != nullptr) {
    *done = records;
    return kIoOk;
  }
  return Check(f, records == count ? kIoOk : kIoReadError);
}

int BlockWrite(DosFile& f, const void* buf, std::uint32_t count, std::uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  const std::size_t want = static_cast<std::size_t>(count) * f.record_size;
  std::size_t put = 0;
  int err = 0;
  {
    MachineUnlock during_the_system_call;
    while (put < want) {
      const ssize_t n = ::write(f.fd, static_cast<const char*>(buf) + put, want - put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) err = errno;
      if (n <= 0) break;
      put += static_cast<std::size_t>(n);
    }
  }
  const auto records = static_cast<std::uint32_t>(put / f.record_size);
  if (done != nullptr) *done = records;
  if (err != 0) return Check(f, CodeForErrno(err, true));
  if (done == nullptr && records != count) return Check(f, kIoWriteError);
  return kIoOk;
}

int Seek(DosFile& f, std::uint32_t record) {
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  const auto offset = static_cast<off_t>(record) * static_cast<off_t>(f.record_size);
  if (::lseek(f.fd, offset, SEEK_SET) < 0) return Check(f, CodeForErrno(errno, false));
  return kIoOk;
}

int FileSize(DosFile& f, std::uint32_t* records) {
  *records = 0;
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return Check(f, CodeForErrno(errno, false));
  const auto n = static_cast<std::uint64_t>(st.st_size) / f.record_size;
  *records = n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
  return kIoOk;
}

int FilePos(DosFile& f, std::uint32_t* record) {
  *record = 0;
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  const off_t pos = ::lseek(f.fd, 0, SEEK_CUR);
  if (pos < 0) return Check(f, CodeForErrno(errno, false));
  *record = static_cast<std::uint32_t>(static_cast<std::uint64_t>(pos) / f.record_size);
  return kIoOk;
}

int Close(DosFile& f) {
  if (!f.IsOpen()) return Check(f, kIoNotOpen);
  int err = 0;
  {
    MachineUnlock during_the_system_call;
    // A replacing create is complete only when its bytes are on the disk.
    if (!f.temp_path.empty() && ::fsync(f.fd) != 0) err = errno;
    if (::close(f.fd) != 0 && err == 0) err = errno;
    if (!f.temp_path.empty()) {
      if (err == 0) {
        // Keep the permissions of the file that is replaced.
        struct stat st {};
        if (::stat(f.replaced.c_str(), &st) == 0)
          ::chmod(f.temp_path.c_str(), st.st_mode & 07777);
        else
          ::chmod(f.temp_path.c_str(), 0666 & ~CurrentUmask());
        if (::rename(f.temp_path.c_str(), f.replaced.c_str()) != 0) err = errno;
      }
      if (err != 0) ::unlink(f.temp_path.c_str());
    }
  }
  f.fd = -1;
  f.temp_path.clear();
  f.replaced.clear();
  return err == 0 ? kIoOk : Check(f, CodeForErrno(err, true));
}

void Discard(DosFile& f) {
  if (!f.IsOpen()) return;
  MachineUnlock during_the_system_call;
  ::close(f.fd);
  if (!f.temp_path.empty()) ::unlink(f.temp_path.c_str());
  f.fd = -1;
  f.temp_path.clear();
  f.replaced.clear();
}

int RemoveStaleReplacements(std::string_view host_dir, std::string_view mask,
                            std::chrono::seconds older_than) {
  MachineUnlock during_the_system_calls;
  const std::string dir(host_dir);
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return 0;
  const std::time_t before = std::time(nullptr) - older_than.count();
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryOf(entry->d_name, mask)) continue;
    struct stat st {};
    const int at = ::dirfd(listing);
    if (::fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_mtime > before)
      continue;
    if (::unlinkat(at, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(listing);
  return removed;
}

std::string CurrentDirectory() {
  return Utf8ToCp437(CurrentHostDirectory());
}

std::string CurrentHostDirectory() {
  std::string buf(PATH_MAX, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

std::string DirectoryOfFile(std::string_view host_path) {
  std::string path(host_path);
  if (path.empty() || path.front() != '/') path = CurrentHostDirectory() + "/" + path;
  const std::size_t slash = path.rfind('/');
  const std::string opened = slash == 0 ? "/" : path.substr(0, slash);
  std::string dir = std::filesystem::path(opened).lexically_normal().string();
  {
    MachineUnlock during_the_system_calls;
    struct stat named {
    }, real{};
    const bool same = ::stat(dir.c_str(), &named) == 0 && ::stat(opened.c_str(), &real) == 0 &&
                      named.st_dev == real.st_dev && named.st_ino == real.st_ino;
    if (!same) {
      std::string resolved(PATH_MAX, '\0');
      if (::realpath(opened.c_str(), resolved.data()) != nullptr) {
        resolved.resize(std::strlen(resolved.c_str()));
        dir = resolved;
      }
    }
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

int ChangeDirectory(std::string_view dos_dir) {
  const std::string path = ResolveHostPath(dos_dir);
  DosFile f;
  f.name = std::string(dos_dir);
  if (::chdir(path.c_str()) != 0) {
    return Check(f, errno == ENOENT ? kIoPathNotFound : CodeForErrno(errno, false));
  }
  return kIoOk;
}

}  // namespace pc
