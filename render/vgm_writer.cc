// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/vgm_writer.h"

#include <algorithm>

#include "chip/ym3812.h"
#include "render/render_error.h"
#include "render/vgm_reader.h"

namespace render {
namespace {

constexpr std::size_t kHeaderBytes = 0x80;
constexpr std::uint32_t kVersion = 0x151;
constexpr std::uint16_t kLongestWait = 0xFFFF;

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Append32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}

void AppendText(std::vector<std::uint8_t>& b, const std::u16string& text) {
  for (const char16_t c : text) {
    b.push_back(static_cast<std::uint8_t>(c & 0xFF));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  b.push_back(0);
  b.push_back(0);
}

// "Gd3 ", version 1.00, the length of the texts, then eleven texts in
// UTF-16LE, each ended by a 0: track, game, system and author names in
// English and Japanese, the date, the converter, notes.
std::vector<std::uint8_t> Gd3Tag(const std::u16string& title, const std::u16string& author) {
  std::vector<std::uint8_t> texts;
  const std::u16string none;
  for (const std::u16string* t :
       {&title, &none, &none, &none, &none, &none, &author, &none, &none, &none, &none})
    AppendText(texts, *t);
  std::vector<std::uint8_t> tag = {'G', 'd', '3', ' '};
  Append32(tag, 0x100);
  Append32(tag, static_cast<std::uint32_t>(texts.size()));
  tag.insert(tag.end(), texts.begin(), texts.end());
  return tag;
}

}  // namespace

std::uint64_t VgmTimeOfChipSample(std::uint64_t chip_sample, std::uint32_t clock_hz) {
  // The least t with t * clock / (72 * 44,100) >= s.
  const std::uint64_t scale = std::uint64_t{chip::kClocksPerSample} * kVgmRateHz;
  return (chip_sample * scale + clock_hz - 1) / clock_hz;
}

void VgmCommandWriter::Write(std::uint64_t time, std::uint8_t reg, std::uint8_t value) {
  WaitUntil(time);
  bytes_.insert(bytes_.end(), {0x5A, reg, value});
}

void VgmCommandWriter::WaitUntil(std::uint64_t time) {
  while (now_ < time) {
    const std::uint64_t left = time - now_;
    if (left <= 16) {
      bytes_.push_back(static_cast<std::uint8_t>(0x70 + left - 1));
      now_ += left;
    } else if (left == 735 || left == 882) {
      bytes_.push_back(left == 735 ? 0x62 : 0x63);
      now_ += left;
    } else {
      const auto n = static_cast<std::uint16_t>(std::min<std::uint64_t>(left, kLongestWait));
      bytes_.insert(bytes_.end(),
                    {0x61, static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)});
      now_ += n;
    }
  }
}

void VgmCommandWriter::Truncate(std::size_t size, std::uint64_t now) {
  bytes_.resize(size);
  now_ = now;
}

std::vector<std::uint8_t> BuildVgmFile(std::span<const std::uint8_t> commands,
                                       const VgmFileFields& fields) {
  if (fields.total_samples > 0xFFFF'FFFFull) {
    throw RenderError("too long for a VGM file, which counts at most 2^32 samples (27 hours)");
  }
  const std::vector<std::uint8_t> tag = Gd3Tag(fields.title, fields.author);
  const std::size_t gd3_at = kHeaderBytes + commands.size() + 1;
  std::vector<std::uint8_t> file(gd3_at + tag.size(), 0);
  file[0] = 'V';
  file[1] = 'g';
  file[2] = 'm';
  file[3] = ' ';
  Put32(file, 0x08, kVersion);
  Put32(file, 0x18, static_cast<std::uint32_t>(fields.total_samples));
  if (fields.loop) {
    Put32(file, 0x1C, static_cast<std::uint32_t>(kHeaderBytes + fields.loop_command_offset - 0x1C));
    Put32(file, 0x20, static_cast<std::uint32_t>(fields.loop_samples));
  }
  Put32(file, 0x34, kHeaderBytes - 0x34);
  Put32(file, 0x50, fields.clock_hz);
  std::copy(commands.begin(), commands.end(), file.begin() + kHeaderBytes);
  file[gd3_at - 1] = 0x66;
  std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(gd3_at));
  Put32(file, 0x14, static_cast<std::uint32_t>(gd3_at - 0x14));
  Put32(file, 0x04, static_cast<std::uint32_t>(file.size() - 4));
  return file;
}

}  // namespace render
