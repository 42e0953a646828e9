// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/midi_parser.h"

namespace host {
namespace {

constexpr std::uint8_t kNoteOff = 0x80, kNoteOn = 0x90;
constexpr std::uint8_t kSysexStart = 0xF0, kSysexEnd = 0xF7, kFirstRealTime = 0xF8;

// Data bytes after a channel message's status (80h..EFh).
int ChannelDataBytes(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Data bytes after a system common status (F1h..F6h): MTC quarter frame
// and song select take one, song position two.
int SystemDataBytes(std::uint8_t status) {
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

bool MidiParser::Take(std::uint8_t b, MidiNoteMessage& m) {
  if (b >= kFirstRealTime) return false;  // clock, start, stop, sensing, reset: between any bytes
  if (b & 0x80) {
    have_ = 0;
    if (b == kSysexStart) {
      in_sysex_ = true;
      status_ = 0;
      need_ = 0;
    } else if (b < kSysexStart) {
      in_sysex_ = false;
      status_ = b;
      need_ = ChannelDataBytes(b);
    } else {
      // System common (and the sysex end) cancel running status; their data
      // bytes are read over.
      in_sysex_ = false;
      status_ = 0;
      need_ = b == kSysexEnd ? 0 : SystemDataBytes(b);
    }
    return false;
  }
  if (in_sysex_) return false;
  if (need_ == 0) return false;  // no status for this data byte
  data_[have_++] = b;
  if (have_ < need_) return false;
  have_ = 0;
  if (status_ == 0) {
    need_ = 0;  // a system common message, read; what follows needs a status
    return false;
  }
  const std::uint8_t kind = status_ & 0xF0;
  if (kind != kNoteOn && kind != kNoteOff) return false;
  m.channel = status_ & 0x0F;
  m.note = data_[0];
  m.on = kind == kNoteOn && data_[1] != 0;
  m.velocity = m.on ? data_[1] : 0;
  return true;
}

}  // namespace host
