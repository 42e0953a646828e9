// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/wav_float_header.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/render_error.h"

namespace render {
namespace {

// Every chunk libsndfile writes before the samples fits in this.
constexpr std::size_t kHeaderRoom = 1024;
constexpr std::size_t kChunkHeader = 8;
constexpr std::uint32_t kPcmFmtBytes = 16;
constexpr std::uint16_t kWaveFormatIeeeFloat = 3;

std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutChunk(std::vector<std::uint8_t>& b, const char* id, const std::uint8_t* payload,
              std::uint32_t size) {
  b.insert(b.end(), id, id + 4);
  Put32(b, size);
  b.insert(b.end(), payload, payload + size);
}

bool IsId(const std::uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

}  // namespace

void GiveFloatFmtItsCbSize(int fd) {
  std::uint8_t h[kHeaderRoom];
  const ssize_t got = pread(fd, h, sizeof h, 0);
  if (got < 0) throw RenderError(std::string("cannot read the header back: ") + strerror(errno));
  const auto n = static_cast<std::size_t>(got);
  if (n < 12 + kChunkHeader + kPcmFmtBytes || !IsId(h, "RIFF") || !IsId(h + 8, "WAVE")) return;
  if (!IsId(h + 12, "fmt ") || Get32(h + 16) != kPcmFmtBytes) return;
  if ((h[20] | h[21] << 8) != kWaveFormatIeeeFloat) return;

  // The new chunks: fmt with cbSize, then those after it but the PEAK.
  std::vector<std::uint8_t> chunks;
  std::uint8_t fmt[kPcmFmtBytes + 2] = {};
  std::memcpy(fmt, h + 20, kPcmFmtBytes);
  PutChunk(chunks, "fmt ", fmt, sizeof fmt);
  std::size_t at = 12 + kChunkHeader + kPcmFmtBytes;
  while (true) {
    if (at + kChunkHeader > n) return;  // no samples within reach
    if (IsId(h + at, "data")) break;
    const std::uint32_t size = Get32(h + at + 4);
    const std::size_t next = at + kChunkHeader + size + (size & 1);
    if (size > n || next > n) return;
    if (!IsId(h + at, "PEAK") && !IsId(h + at, "JUNK")) {
      chunks.insert(chunks.end(), h + at, h + next);
    }
    at = next;
  }
  // The rest of the room up to the samples, as a JUNK chunk of its own.
  const std::size_t room = at - 12;
  if (chunks.size() + kChunkHeader > room) return;
  const auto junk = static_cast<std::uint32_t>(room - chunks.size() - kChunkHeader);
  if (junk % 2 != 0) return;
  const std::vector<std::uint8_t> zeros(junk, 0);
  PutChunk(chunks, "JUNK", zeros.data(), junk);
  if (pwrite(fd, chunks.data(), chunks.size(), 12) != static_cast<ssize_t>(chunks.size())) {
    throw RenderError(std::string("cannot write the header: ") + strerror(errno));
  }
}

}  // namespace render
