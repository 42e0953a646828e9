// SPDX-License-Identifier: GPL-2.0-or-later
// The VGM reader: its commands and waits, and the damaged files it refuses
// with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "render/vgm_reader.h"
#include "vgm_bytes.h"

namespace {

using render_test::Bytes;
using render_test::Vgm;
using render_test::VgmFields;

struct CommandCase {
  const char* what;
  Bytes commands;       // each is followed by the write 5A 01 20
  std::uint64_t waits;  // samples the commands wait before that write
};

const CommandCase kCommands[] = {
    {"5Ah: a YM3812 write", {0x5A, 0xBD, 0xC0}, 0},
    {"61h nnnn: wait n", {0x61, 0x34, 0x12}, 0x1234},
    {"62h: wait 735", {0x62}, 735},
    {"63h: wait 882", {0x63}, 882},
    {"70h: wait 1", {0x70}, 1},
    {"7Fh: wait 16", {0x7F}, 16},
    {"8Fh: YM2612 sample, wait 15", {0x8F}, 15},
    {"80h: YM2612 sample, wait 0", {0x80}, 0},
    {"30h dd: second PSG", {0x30, 0x00}, 0},
    {"3Fh dd: second GG stereo", {0x3F, 0x00}, 0},
    {"4Fh dd: GG stereo", {0x4F, 0xFF}, 0},
    {"50h dd: PSG", {0x50, 0x9F}, 0},
    {"40h dd: one operand before 1.60", {0x40, 0x00}, 0},
    {"51h..59h aa dd: other Yamaha chips", {0x51, 0x01, 0x02, 0x59, 0x03, 0x04}, 0},
    {"5Bh..5Fh aa dd: YM3526, Y8950, YMZ280B, YMF262",
     {0x5B, 1, 2, 0x5C, 1, 2, 0x5D, 1, 2, 0x5E, 1, 2, 0x5F, 1, 2},
     0},
    {"AAh aa dd: the second YM3812 (skipped)", {0xAA, 0xB0, 0x20}, 0},
    {"A0h..BFh aa dd", {0xA0, 0x07, 0x38, 0xBF, 0x00, 0x00}, 0},
    {"C0h..DFh: three operands", {0xC0, 1, 2, 3, 0xDF, 1, 2, 3}, 0},
    {"E0h..FFh: four operands", {0xE0, 1, 2, 3, 4, 0xFF, 1, 2, 3, 4}, 0},
    {"64h cc nnnn", {0x64, 0x62, 0x00, 0x01}, 0},
    {"67h 66h tt ssssssss: data block",
     {0x67, 0x66, 0x00, 0x03, 0x00, 0x00, 0x00, 0x5A, 0x5A, 0x5A},
     0},
    {"68h: PCM RAM write", {0x68, 0x66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    {"90h..95h: DAC stream control",
     {0x90, 0, 0, 0, 0, 0x91, 0, 0, 0, 0, 0x92, 0, 0,    0, 0, 0, 0x93,
      0,    0, 0, 0, 0, 0,    0, 0, 0, 0, 0x94, 0, 0x95, 0, 0, 0, 0},
     0},
};

class VgmCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(VgmCommand, IsReadByItsLength) {
  const CommandCase& c = GetParam();
  Bytes commands = c.commands;
  commands.insert(commands.end(), {0x5A, 0x01, 0x20, 0x61, 0x10, 0x00});
  VgmFields fields;
  fields.waits = c.waits + 0x10;
  const render::VgmLog log = render::ReadVgm(Vgm(commands, fields));
  ASSERT_FALSE(log.writes.empty()) << c.what;
  const render::VgmWrite& last = log.writes.back();
  EXPECT_EQ(last.reg, 0x01) << c.what;
  EXPECT_EQ(last.value, 0x20) << c.what;
  EXPECT_EQ(last.time, c.waits) << c.what;
  EXPECT_EQ(log.total_samples, c.waits + 0x10);
}

INSTANTIATE_TEST_SUITE_P(Commands, VgmCommand, testing::ValuesIn(kCommands));

TEST(VgmReader, KeepsTheWritesWithTheirTimes) {
  const Bytes commands = {0x5A, 0x20, 0x21, 0x61, 0x00, 0x01, 0x5A, 0xB0, 0x31,
                          0x5A, 0xB0, 0x11, 0x62, 0x63, 0x75, 0x5A, 0xBD, 0x20};
  VgmFields fields;
  fields.waits = 0x100 + 735 + 882 + 6;
  fields.clock_hz = 0x4000'0000 | 3'579'545;  // a second chip flagged
  const render::VgmLog log = render::ReadVgm(Vgm(commands, fields));
  EXPECT_EQ(log.version, 0x151u);
  EXPECT_EQ(log.clock_hz, 3'579'545u) << "dual-chip bit removed";
  EXPECT_EQ(log.total_samples, fields.waits);
  ASSERT_EQ(log.writes.size(), 4u);
  const std::uint64_t times[] = {0, 0x100, 0x100, 0x100 + 735 + 882 + 6};
  const std::uint8_t regs[] = {0x20, 0xB0, 0xB0, 0xBD};
  const std::uint8_t values[] = {0x21, 0x31, 0x11, 0x20};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log.writes[i].time, times[i]) << i;
    EXPECT_EQ(log.writes[i].reg, regs[i]) << i;
    EXPECT_EQ(log.writes[i].value, values[i]) << i;
  }
}

TEST(VgmReader, DataAfterTheEndCommandIsNotRead) {
  Bytes commands = {0x61, 0x10, 0x00, 0x66, 0x01, 0x02};  // 66h, then a tag-like tail
  VgmFields fields;
  fields.waits = 0x10;
  fields.end_command = false;
  EXPECT_EQ(render::ReadVgm(Vgm(commands, fields)).total_samples, 0x10u);
}

struct ErrorCase {
  const char* what;
  Bytes file;
  const char* message;  // part of the reason given
};

Bytes WithField(Bytes b, std::size_t at, std::uint32_t value) {
  render_test::Put32(b, at, value);
  return b;
}

Bytes Truncated(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

const Bytes kGood = Vgm({0x5A, 0x01, 0x20, 0x61, 0x00, 0x10}, {.waits = 0x1000});

std::vector<ErrorCase> ErrorCases() {
  VgmFields old;
  old.version = 0x150;
  old.waits = 1;
  VgmFields no_clock;
  no_clock.clock_hz = 0;
  no_clock.waits = 1;
  VgmFields short_header;
  short_header.data_offset = 0x0C;  // data at 40h: no field at 50h
  short_header.waits = 1;
  VgmFields unended;
  unended.end_command = false;
  unended.waits = 1;
  VgmFields wrong_total;
  wrong_total.total = 5000;
  wrong_total.waits = 0x1000;
  VgmFields zero;
  zero.total = 0;
  return {
      {"zero-length file", {}, "empty file"},
      {"gzip-compressed", {0x1F, 0x8B, 0x08, 0x00}, "gzip"},
      {"wrong ident", WithField(kGood, 0, 0x20202020), "not a VGM file"},
      {"short header", Truncated(kGood, 0x30), "header needs 64 bytes"},
      {"truncated file", Truncated(kGood, kGood.size() - 3), "truncated: the header (04h)"},
      {"data offset past the end", WithField(kGood, 0x34, 0x1000), "data offset (34h)"},
      {"version before 1.51", Vgm({0x70}, old), "not a YM3812 log"},
      {"no YM3812 clock", Vgm({0x70}, no_clock), "not a YM3812 log"},
      {"header ends before 50h", Vgm({0x70}, short_header), "not a YM3812 log"},
      {"no end command", Vgm({0x70}, unended), "without an end command (66h)"},
      {"unknown command", Vgm({0x70, 0x01}, {.waits = 1}), "unknown command 0x1 at offset 0x101"},
      {"truncated write", Vgm({0x5A, 0x01}, {.waits = 1, .end_command = false}),
       "YM3812 write (5Ah) value"},
      {"truncated wait", Vgm({0x61, 0x01}, {.waits = 1, .end_command = false}), "wait (61h) count"},
      {"huge data block", Vgm({0x67, 0x66, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {.waits = 1}),
       "data block (67h) contents"},
      {"data block without marker", Vgm({0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {.waits = 1}),
       "66h marker"},
      {"waits differ from the header", Vgm({0x61, 0x00, 0x10}, wrong_total),
       "wait 4096 samples, the header (18h) says 5000"},
      {"no length", Vgm({}, zero), "empty log"},
  };
}

TEST(VgmReader, RefusesDamagedFilesWithTheReason) {
  for (const ErrorCase& c : ErrorCases()) {
    try {
      render::ReadVgm(c.file);
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const pc::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(VgmReader, EveryTruncationOfAGoodFileIsAnError) {
  for (std::size_t size = 0; size < kGood.size(); ++size) {
    EXPECT_THROW(render::ReadVgm(Truncated(kGood, size)), pc::FormatError) << size;
  }
  EXPECT_NO_THROW(render::ReadVgm(kGood));
}

}  // namespace

namespace {

// Commands are read a window at a time: a log of many windows, whose
// commands of one, three and seven bytes fall across every window's edge,
// gives every write at its time.
TEST(VgmCommands, AreReadAcrossTheWindowsEdges) {
  Bytes commands;
  std::vector<render::VgmWrite> expected;
  std::uint64_t time = 0;
  for (int i = 0; i < 40'000; ++i) {
    const auto value = static_cast<std::uint8_t>(i * 7);
    commands.insert(commands.end(), {0x5A, static_cast<std::uint8_t>(0xA0 + i % 9), value});
    expected.push_back({time, static_cast<std::uint8_t>(0xA0 + i % 9), value});
    if (i % 3 == 0) {
      commands.push_back(0x70);
      ++time;
    }
    if (i % 5 == 0) commands.insert(commands.end(), {0x67, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00});
  }
  VgmFields fields;
  fields.waits = time;
  const Bytes file = Vgm(commands, fields);
  ASSERT_GT(file.size(), 2u * 64 * 1024) << "more than two windows";
  const render::VgmLog log = render::ReadVgm(file);
  ASSERT_EQ(log.writes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(log.writes[i].time, expected[i].time) << i;
    ASSERT_EQ(log.writes[i].reg, expected[i].reg) << i;
    ASSERT_EQ(log.writes[i].value, expected[i].value) << i;
  }
  // Cut short anywhere, it is refused with the field it lacks.
  Bytes cut = file;
  cut.resize(0x100 + 2 * 64 * 1024 + 1);
  render_test::Put32(cut, 0x04, static_cast<std::uint32_t>(cut.size() - 4));
  EXPECT_THROW(render::CheckVgm(cut), pc::FormatError);
}

}  // namespace
