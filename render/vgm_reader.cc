// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/vgm_reader.h"

#include <algorithm>
#include <string>

#include "platform/byte_cursor.h"

namespace render {
namespace {

// The commands are read this much at a time.
constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::uint32_t kIdent = 0x206D6756;  // "Vgm "
constexpr std::size_t kEofField = 0x04;
constexpr std::size_t kDataOffsetField = 0x34;
constexpr std::size_t kLegacyDataStart = 0x40;
constexpr std::size_t kYm3812ClockField = 0x50;
constexpr std::uint32_t kDualChipBit = 0x4000'0000;

// Operand bytes of the commands that are neither waits, writes of ours, nor
// the special cases (66h end, 67h data block); -1 for undefined commands.
int OperandBytes(std::uint8_t command, std::uint32_t version) {
  if (command >= 0x30 && command <= 0x3F) return 1;
  if (command >= 0x40 && command <= 0x4E) return version >= 0x160 ? 2 : 1;
  if (command == 0x4F || command == 0x50) return 1;
  if (command >= 0x51 && command <= 0x5F) return 2;
  if (command == 0x64) return 3;
  if (command == 0x68) return 11;
  if (command == 0x90 || command == 0x91 || command == 0x95) return 4;
  if (command == 0x92) return 5;
  if (command == 0x93) return 10;
  if (command == 0x94) return 1;
  if (command >= 0xA0 && command <= 0xBF) return 2;
  if (command >= 0xC0 && command <= 0xDF) return 3;
  if (command >= 0xE0) return 4;
  return -1;
}

}  // namespace

VgmHeader ReadVgmHeader(std::span<const std::uint8_t> bytes) {
  return ReadVgmHeader(bytes, bytes.size());
}

VgmHeader ReadVgmHeader(std::span<const std::uint8_t> head, std::uint64_t file_size) {
  const std::span<const std::uint8_t> bytes =
      head.first(static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), file_size)));
  if (bytes.empty()) throw pc::FormatError("empty file");
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
    throw pc::FormatError("gzip-compressed (a .vgz); decompress it first (gunzip -S .vgz)");
  }
  pc::ByteCursor header(bytes);
  if (header.remaining() < 4 || header.U32("ident") != kIdent) {
    throw pc::FormatError("not a VGM file (no \"Vgm \" ident)");
  }
  if (file_size < kLegacyDataStart || bytes.size() < kLegacyDataStart) {
    throw pc::FormatError("truncated: the header needs 64 bytes, the file has " +
                          std::to_string(file_size));
  }
  VgmHeader h;
  const std::uint32_t eof_offset = header.U32("end-of-file offset (04h)");
  h.version = header.U32("version (08h)");
  header.Seek(0x18, "header");
  h.total_samples = header.U32("total samples (18h)");
  h.data_end = kEofField + std::size_t{eof_offset};
  if (h.data_end > file_size) {
    throw pc::FormatError("truncated: the header (04h) gives the file " +
                          std::to_string(h.data_end) + " bytes, it has " +
                          std::to_string(file_size));
  }
  h.data_start = kLegacyDataStart;
  if (h.version >= 0x150) {
    header.Seek(kDataOffsetField, "header");
    const std::uint32_t offset = header.U32("data offset (34h)");
    if (offset != 0) h.data_start = kDataOffsetField + std::size_t{offset};
  }
  if (h.data_start > h.data_end) {
    throw pc::FormatError("damaged: the data offset (34h) points to " + pc::Hex(h.data_start) +
                          ", past the end of the file at " + pc::Hex(h.data_end));
  }
  // Header fields from the data start on are not header fields.
  if (h.version >= 0x151 && h.data_start >= kYm3812ClockField + 4 &&
      bytes.size() >= kYm3812ClockField + 4) {
    header.Seek(kYm3812ClockField, "header");
    h.clock_hz = header.U32("YM3812 clock (50h)") & ~kDualChipBit;
  }
  if (h.clock_hz == 0) throw pc::FormatError("not a YM3812 log (no YM3812 clock at 50h)");
  if (h.clock_hz < kMinVgmClockHz || h.clock_hz > kMaxVgmClockHz) {
    throw pc::FormatError("damaged: a YM3812 clock of " + std::to_string(h.clock_hz) +
                          " Hz (50h) is outside 1..10 MHz");
  }
  if (h.total_samples == 0) throw pc::FormatError("empty log (total samples at 18h is 0)");
  return h;
}

VgmCommandReader::VgmCommandReader(const ByteSource& file, const VgmHeader& header)
    : file_(&file),
      end_(std::min<std::uint64_t>(header.data_end, file.size())),
      position_(std::min<std::uint64_t>(header.data_start, end_)),
      window_(kWindowBytes),
      version_(header.version),
      total_samples_(header.total_samples) {}

VgmCommandReader::VgmCommandReader(std::span<const std::uint8_t> bytes, const VgmHeader& header)
    : own_(std::in_place, bytes),
      file_(&*own_),
      end_(std::min<std::uint64_t>(header.data_end, bytes.size())),
      position_(std::min<std::uint64_t>(header.data_start, end_)),
      window_(kWindowBytes),
      version_(header.version),
      total_samples_(header.total_samples) {}

const std::uint8_t* VgmCommandReader::Take(std::size_t count, const char* field) {
  const std::uint64_t window_end = window_start_ + window_length_;
  if (position_ < window_start_ || position_ + count > window_end) {
    window_start_ = position_;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), end_ - position_));
    window_length_ = file_->ReadAt(position_, std::span(window_).first(want));
  }
  const std::uint64_t left = window_start_ + window_length_ - position_;
  if (count > left) {
    throw pc::FormatError("truncated: " + std::string(field) + " at offset " + pc::Hex(position_) +
                          " needs " + std::to_string(count) + " bytes, " + std::to_string(left) +
                          " left");
  }
  const std::uint8_t* at = window_.data() + (position_ - window_start_);
  position_ += count;
  return at;
}

std::uint16_t VgmCommandReader::U16(const char* field) {
  const std::uint8_t* b = Take(2, field);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t VgmCommandReader::U32(const char* field) {
  const std::uint8_t* b = Take(4, field);
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

void VgmCommandReader::Skip(std::uint64_t count, const char* field) {
  if (count > end_ - position_) {
    throw pc::FormatError("truncated: " + std::string(field) + " at offset " + pc::Hex(position_) +
                          " needs " + std::to_string(count) + " bytes, " +
                          std::to_string(end_ - position_) + " left");
  }
  position_ += count;
}

bool VgmCommandReader::Next(VgmWrite& write) {
  if (done_) return false;
  for (;;) {
    if (position_ == end_) {
      throw pc::FormatError("truncated: the commands end at " + pc::Hex(position_) +
                            " without an end command (66h)");
    }
    const std::uint64_t at = position_;
    const std::uint8_t command = U8("command");
    if (command == 0x66) break;
    if (command == 0x5A) {
      write.reg = U8("YM3812 write (5Ah) register");
      write.value = U8("YM3812 write (5Ah) value");
      write.time = time_;
      return true;
    }
    if (command == 0x61) {
      time_ += U16("wait (61h) count");
    } else if (command == 0x62) {
      time_ += 735;
    } else if (command == 0x63) {
      time_ += 882;
    } else if (command >= 0x70 && command <= 0x7F) {
      time_ += (command & 0x0Fu) + 1u;
    } else if (command >= 0x80 && command <= 0x8F) {
      time_ += command & 0x0Fu;  // a YM2612 sample write, then a wait of n
    } else if (command == 0x67) {
      if (U8("data block (67h) marker") != 0x66) {
        throw pc::FormatError("damaged: data block (67h) at " + pc::Hex(at) +
                              " lacks its 66h marker");
      }
      U8("data block (67h) type");
      const std::uint32_t size = U32("data block (67h) size");
      Skip(size, "data block (67h) contents");
    } else {
      const int operands = OperandBytes(command, version_);
      if (operands < 0) {
        throw pc::FormatError("damaged: unknown command " + pc::Hex(command) + " at offset " +
                              pc::Hex(at));
      }
      Skip(static_cast<std::uint64_t>(operands), "command operands");
    }
  }
  if (time_ != total_samples_) {
    throw pc::FormatError("damaged: the commands wait " + std::to_string(time_) +
                          " samples, the header (18h) says " + std::to_string(total_samples_));
  }
  done_ = true;
  return false;
}

VgmHeader CheckVgm(const ByteSource& file) {
  std::vector<std::uint8_t> head(kVgmHeaderBytes);
  head.resize(file.ReadAt(0, head));
  const VgmHeader header = ReadVgmHeader(head, file.size());
  VgmCommandReader commands(file, header);
  VgmWrite write;
  while (commands.Next(write)) {
  }
  return header;
}

VgmHeader CheckVgm(std::span<const std::uint8_t> bytes) {
  return CheckVgm(MemoryBytes(bytes));
}

VgmLog ReadVgm(std::span<const std::uint8_t> bytes) {
  const VgmHeader header = ReadVgmHeader(bytes);
  VgmLog log;
  log.version = header.version;
  log.clock_hz = header.clock_hz;
  log.total_samples = header.total_samples;
  VgmCommandReader commands(bytes, header);
  VgmWrite write;
  while (commands.Next(write))
    log.writes.push_back(write);
  return log;
}

}  // namespace render
