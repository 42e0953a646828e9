// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a VGM file (a log of sound chip writes with waits between them,
// timed in 44,100 Hz samples) and keeps its YM3812 writes.
//
// The header: "Vgm " ident, end-of-file offset at 04h (relative to 04h),
// version at 08h (BCD, 151h = 1.51), total samples at 18h, data offset at
// 34h (relative to 34h; the data starts at 40h before version 1.50), and
// the YM3812 clock at 50h (from version 1.51; bit 30 flags a second chip,
// whose writes are skipped). A file without a YM3812 clock is not a YM3812
// log; a clock outside 1..10 MHz is refused (no board runs the chip there,
// and a clock of a few Hz would make a render of hours of chip time). The commands are read to the
// end command (66h); commands of other chips are skipped by their documented lengths, unknown ones
// are an error, and the waits must add up to the header's total.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/byte_cursor.h"
#include "render/byte_source.h"

namespace render {

inline constexpr std::uint32_t kVgmRateHz = 44'100;

struct VgmWrite {
  std::uint64_t time = 0;  // 44,100 Hz samples since the start: the sum of the waits before it
  std::uint8_t reg = 0;
  std::uint8_t value = 0;
};

inline constexpr std::uint32_t kMinVgmClockHz = 1'000'000;
inline constexpr std::uint32_t kMaxVgmClockHz = 10'000'000;

struct VgmHeader {
  std::uint32_t version = 0;        // BCD
  std::uint32_t clock_hz = 0;       // the YM3812's master clock
  std::uint32_t total_samples = 0;  // length in 44,100 Hz samples
  std::size_t data_start = 0;       // the first command
  std::size_t data_end = 0;         // the end of the file by 04h
};

// The header's fields all lie in the file's first bytes; the commands may
// start there too.
inline constexpr std::size_t kVgmHeaderBytes = 0x100;

// Throws pc::FormatError with the reason when the first bytes of a file of
// file_size bytes (head: at least its first kVgmHeaderBytes, or all of a
// smaller file) do not start with a YM3812 log's header. Nothing after the
// header is needed.
VgmHeader ReadVgmHeader(std::span<const std::uint8_t> head, std::uint64_t file_size);
// The same for a whole file in memory.
VgmHeader ReadVgmHeader(std::span<const std::uint8_t> bytes);

// The commands of a file whose header was read, one YM3812 write at a time,
// read a window at a time, so that a log of any length is played without
// being held in memory.
class VgmCommandReader {
 public:
  // file must outlive the reader.
  VgmCommandReader(const ByteSource& file, const VgmHeader& header);
  // A file in memory; bytes must outlive the reader.
  VgmCommandReader(std::span<const std::uint8_t> bytes, const VgmHeader& header);
  VgmCommandReader(const VgmCommandReader&) = delete;
  VgmCommandReader& operator=(const VgmCommandReader&) = delete;
  // The next YM3812 write with its time. False after the end command, once
  // the waits have been found to add up to the header's total. Throws
  // pc::FormatError with the reason (and RenderError when a read fails).
  bool Next(VgmWrite& write);

 private:
  // The next `count` bytes in the window, read in when they are not;
  // `field` names them in the error when the file ends first.
  const std::uint8_t* Take(std::size_t count, const char* field);
  std::uint8_t U8(const char* field) { return *Take(1, field); }
  std::uint16_t U16(const char* field);
  std::uint32_t U32(const char* field);
  void Skip(std::uint64_t count, const char* field);

  std::optional<MemoryBytes> own_;  // the bytes of a file in memory
  const ByteSource* file_;
  std::uint64_t end_;       // the end of the file by 04h
  std::uint64_t position_;  // of the next byte
  std::vector<std::uint8_t> window_;
  std::uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
  std::uint32_t version_;
  std::uint32_t total_samples_;
  std::uint64_t time_ = 0;
  bool done_ = false;
};

// Reads the header from the file's first bytes, then walks every command,
// keeping nothing: the check before a streamed render, so that a damaged
// file fails before anything is written. The header is checked before any
// command is read.
VgmHeader CheckVgm(const ByteSource& file);
VgmHeader CheckVgm(std::span<const std::uint8_t> bytes);

struct VgmLog {
  std::uint32_t version = 0;        // BCD
  std::uint32_t clock_hz = 0;       // the YM3812's master clock
  std::uint32_t total_samples = 0;  // length in 44,100 Hz samples
  std::vector<VgmWrite> writes;     // in time order
};

// The whole log at once. Throws pc::FormatError with the reason when the
// bytes are not a YM3812 log.
VgmLog ReadVgm(std::span<const std::uint8_t> bytes);

}  // namespace render
