// SPDX-License-Identifier: GPL-2.0-or-later
// DOS-style file services: files of fixed-size records, named in code page
// 437, with result codes in the PC's numbering.
//
// With checking on (the default), a failing call ends the program through
// Fatal with a message naming the file and the reason. With checking off it
// returns the code and the caller decides. Every call lets go of the machine
// lock around the host's own system call, so the song plays on while a file
// is read or written.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Result codes.
inline constexpr int kIoOk = 0;
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoTooManyFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoNoMoreFiles = 18;
inline constexpr int kIoReadError = 100;   // also: fewer records than asked for
inline constexpr int kIoWriteError = 101;  // also: the disk is full
inline constexpr int kIoNotAssigned = 102;
inline constexpr int kIoNotOpen = 103;

// The reason for a code, in words ("File not found").
std::string_view IoErrorText(int code);

void SetIoChecking(bool on);
bool IoChecking();

struct DosFile {
  std::string name;       // as the program bound it (code page 437)
  std::string host_path;  // where it lives
  std::string temp_path;  // for a replacing create: the file being written
  std::string replaced;   // and the file it replaces (where a symbolic link leads)
  int fd = -1;
  std::uint32_t record_size = 128;
  bool IsOpen() const { return fd >= 0; }
};

// Binds a program name (code page 437, relative to the current directory).
void Assign(DosFile& f, std::string_view dos_name);
// Binds a host path as it is (UTF-8), for a file picked from a listing.
void AssignHostPath(DosFile& f, std::string_view host_path);
// Binds a program name (code page 437) inside a directory given by its host
// path (UTF-8, ending in "/"): a directory whose name code page 437 cannot
// show is still reached. The name is looked up as Assign's is.
void AssignIn(DosFile& f, std::string_view host_dir, std::string_view dos_name);

// What a bound name is on the disk, found without opening it: a FIFO would
// wait for a writer, a device never ends.
enum class FileKind { kMissing, kRegular, kDirectory, kOther };
FileKind KindOf(DosFile& f);

// Opens an existing file (read and write where allowed, else read only).
int Reset(DosFile& f, std::uint32_t record_size);
// Creates the file or empties an existing one.
int Rewrite(DosFile& f, std::uint32_t record_size);
// Creates a new file that replaces the named one only when Close succeeds:
// the records go to a temporary file beside it, renamed over it at Close. A
// failed write or Discard leaves the old file as it was. A name that is a
// symbolic link replaces the file the link leads to, and the link stays; a
// hard link is split (the rename puts a new file under the one name).
int RewriteReplacing(DosFile& f, std::uint32_t record_size);

// Removes what replacing creates of names the DOS mask takes left in the
// directory (host path, UTF-8, ending in "/") when they never reached their
// Close (the process was killed): their temporaries, regular files at least
// `older_than` old, so that a save under way keeps its own. The count
// removed.
int RemoveStaleReplacements(std::string_view host_dir, std::string_view mask,
                            std::chrono::seconds older_than);

// Reads up to count records into buf. With done == nullptr fewer records
// than count is an error (kIoReadError); otherwise *done tells how many.
int BlockRead(DosFile& f, void* buf, std::uint32_t count, std::uint32_t* done = nullptr);
int BlockWrite(DosFile& f, const void* buf, std::uint32_t count, std::uint32_t* done = nullptr);
int Seek(DosFile& f, std::uint32_t record);
// Size and position in whole records.
int FileSize(DosFile& f, std::uint32_t* records);
int FilePos(DosFile& f, std::uint32_t* record);
int Close(DosFile& f);
// Closes a file made by RewriteReplacing without putting it in place.
void Discard(DosFile& f);

// The current directory (code page 437), without a final "/" but for the
// root, and a change of it.
std::string CurrentDirectory();
int ChangeDirectory(std::string_view dos_dir);
// The current directory as the host names it (UTF-8), for file operations in
// a directory whose name code page 437 cannot show.
std::string CurrentHostDirectory();

// The directory of a file (host path, UTF-8, relative to the current
// directory) as a listing's moves would name it: absolute, without "." and
// ".." parts, ending in "/". Where that names another directory than the
// one the system opens the file in (a symbolic link before ".."), the
// system's, without links.
std::string DirectoryOfFile(std::string_view host_path);

}  // namespace pc
