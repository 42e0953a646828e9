// SPDX-License-Identifier: GPL-2.0-or-later
// Songs exported as VGM: the header agrees with the stream, the writes are
// the offline renderer's at the right 44,100 Hz times, the loop is the second
// pass (or a later one where the passes first agree), and the file sounds
// as the song does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chip/ym3812.h"
#include "export_songs.h"
#include "platform/port_bus.h"
#include "render/song_session.h"
#include "render/vgm_export.h"
#include "render/vgm_reader.h"
#include "render/vgm_renderer.h"
#include "tests/support/busy_song.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kClock = chip::kMasterClockHz;

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

void BusySong() {
  qm_test::FillBusySong(2, 3);
  SongName = "Busy Song";
  SongComposer = "A. Composer";
}

// The data writes as the chip took them, over `ticks` ticks.
struct ChipWrite {
  std::uint8_t reg;
  std::uint8_t value;
  std::int64_t sample;
};

std::vector<ChipWrite> RendererWrites(std::uint64_t passes) {
  render::SongSession session;
  session.Start(render_test::SongInput(BusySong));
  std::vector<ChipWrite> writes;
  std::uint8_t index = 0;
  std::vector<std::int16_t> samples;
  const std::uint64_t ticks = passes * render::SongSession::TicksPerPass();
  for (std::uint64_t t = 0; t < ticks; ++t) {
    samples.clear();
    session.RenderTick(samples);
    for (const render::AppliedWrite& w : session.LastWrites()) {
      if (!w.write.data) {
        index = w.write.value;
      } else {
        writes.push_back({index, w.write.value, w.sample});
      }
    }
  }
  return writes;
}

// The VGM time at which pass k (1-based) starts.
std::uint64_t PassStart(int k) {
  render::SongSession session;
  session.Start(render_test::SongInput(BusySong));
  const std::uint64_t ticks = std::uint64_t(k - 1) * render::SongSession::TicksPerPass();
  return render::VgmTimeOfChipSample(session.SamplesOfTicks(ticks), kClock);
}

// The time reached at each command offset of our own files (5Ah and waits).
std::uint64_t TimeAtOffset(const Bytes& b, std::size_t target) {
  std::size_t at = 0x80;
  std::uint64_t time = 0;
  while (at < target) {
    const std::uint8_t c = b[at];
    if (c == 0x5A) {
      at += 3;
    } else if (c == 0x61) {
      time += b[at + 1] | b[at + 2] << 8;
      at += 3;
    } else if (c == 0x62 || c == 0x63) {
      time += c == 0x62 ? 735 : 882;
      at += 1;
    } else if (c >= 0x70 && c <= 0x7F) {
      time += (c & 0x0F) + 1;
      at += 1;
    } else {
      ADD_FAILURE() << "command " << int(c) << " at " << at;
      return 0;
    }
  }
  EXPECT_EQ(at, target) << "the offset is a command boundary";
  return time;
}

std::u16string Gd3Text(const Bytes& b, std::size_t& at) {
  std::u16string text;
  for (; b[at] != 0 || b[at + 1] != 0; at += 2)
    text.push_back(static_cast<char16_t>(b[at] | b[at + 1] << 8));
  at += 2;
  return text;
}

class VgmExport : public testing::Test {
 protected:
  Bytes Export(const render::VgmExportSettings& settings,
               render::VgmExportResult* result = nullptr) {
    const fs::path out = temp_.path() / "song.vgm";
    const render::VgmExportResult r =
        render::ExportSongToVgm(render_test::SongInput(BusySong), out.string(), settings);
    if (result != nullptr) *result = r;
    return qm_test::ReadFile(out);
  }
  qm_test::TempDir temp_;
};

TEST_F(VgmExport, TheHeaderAgreesWithTheStream) {
  render::VgmExportResult result;
  const Bytes b = Export({}, &result);
  ASSERT_GT(b.size(), 0x80u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Vgm ");
  EXPECT_EQ(U32(b, 0x04), b.size() - 4) << "end-of-file offset";
  EXPECT_EQ(U32(b, 0x08), 0x151u);
  EXPECT_EQ(U32(b, 0x34) + 0x34, 0x80u) << "data offset";
  EXPECT_EQ(U32(b, 0x50), kClock);
  EXPECT_EQ(result.file.bytes, b.size());

  // Our reader checks the waits against the total.
  const render::VgmLog log = render::ReadVgm(b);
  EXPECT_EQ(log.total_samples, U32(b, 0x18));

  // The loop: from a command boundary to the end.
  const std::size_t loop_at = 0x1C + U32(b, 0x1C);
  ASSERT_GT(U32(b, 0x1C), 0u);
  const std::size_t gd3_at = 0x14 + U32(b, 0x14);
  EXPECT_EQ(b[gd3_at - 1], 0x66) << "the end command before the tag";
  EXPECT_EQ(TimeAtOffset(b, loop_at) + U32(b, 0x20), U32(b, 0x18)) << "loop samples";
  EXPECT_EQ(TimeAtOffset(b, gd3_at - 1), U32(b, 0x18));

  // The tag: the song's name and composer.
  EXPECT_EQ(
      std::string(b.begin() + static_cast<long>(gd3_at), b.begin() + static_cast<long>(gd3_at) + 4),
      "Gd3 ");
  EXPECT_EQ(U32(b, gd3_at + 4), 0x100u);
  EXPECT_EQ(U32(b, gd3_at + 8), b.size() - gd3_at - 12);
  std::size_t at = gd3_at + 12;
  std::vector<std::u16string> texts;
  while (at < b.size())
    texts.push_back(Gd3Text(b, at));
  ASSERT_EQ(texts.size(), 11u);
  EXPECT_EQ(texts[0], u"Busy Song");
  EXPECT_EQ(texts[6], u"A. Composer");
}

TEST_F(VgmExport, LoopsTheSecondPass) {
  render::VgmExportResult result;
  const Bytes b = Export({}, &result);
  EXPECT_EQ(result.loop_pass, 2);
  EXPECT_TRUE(result.notice.empty());
  EXPECT_EQ(U32(b, 0x18), PassStart(3)) << "intro and one looped pass";
  EXPECT_EQ(U32(b, 0x20), PassStart(3) - PassStart(2));
  EXPECT_EQ(TimeAtOffset(b, 0x1C + U32(b, 0x1C)), PassStart(2));
}

TEST_F(VgmExport, NoLoopIsOnePassAndTheTail) {
  render::VgmExportSettings settings;
  settings.loop = false;
  settings.tail_seconds = 1.5;
  render::VgmExportResult result;
  const Bytes b = Export(settings, &result);
  EXPECT_EQ(result.loop_pass, 0);
  EXPECT_EQ(U32(b, 0x1C), 0u) << "no loop offset";
  EXPECT_EQ(U32(b, 0x20), 0u);
  render::SongSession session;
  session.Start(render_test::SongInput(BusySong));
  const std::uint64_t end = session.SamplesOfTicks(render::SongSession::TicksPerPass()) +
                            std::llround(1.5 * pc::kChipSampleRateHz);
  EXPECT_EQ(U32(b, 0x18), render::VgmTimeOfChipSample(end, kClock));
  EXPECT_NO_THROW(render::ReadVgm(b));
}

TEST_F(VgmExport, HoldsTheRenderersWritesAtTheirTimes) {
  const render::VgmLog log = render::ReadVgm(Export({}));
  const std::vector<ChipWrite> chip = RendererWrites(2);
  ASSERT_EQ(log.writes.size(), chip.size());
  std::uint64_t late = 0;
  for (std::size_t i = 0; i < chip.size(); ++i) {
    const render::VgmWrite& v = log.writes[i];
    ASSERT_EQ(v.reg, chip[i].reg) << i;
    ASSERT_EQ(v.value, chip[i].value) << i;
    const auto sample = static_cast<std::uint64_t>(chip[i].sample);
    // On its chip sample or later, and at most one 44,100 Hz step past the
    // first VGM time that reaches it.
    ASSERT_GE(render::ChipSampleAt(v.time, kClock), sample) << i;
    ASSERT_LE(v.time, render::VgmTimeOfChipSample(sample, kClock) + 1) << i;
    late += v.time > render::VgmTimeOfChipSample(sample, kClock);
    if (i > 0 && chip[i].sample != chip[i - 1].sample) {
      ASSERT_GT(v.time, log.writes[i - 1].time) << "writes on different samples never share a time";
    }
  }
  EXPECT_GT(late, 0u) << "the song's bursts of writes need the step";
}

TEST_F(VgmExport, SoundsAsTheSongDoes) {
  const render::VgmLog log = render::ReadVgm(Export({}));
  render::VgmRenderer vgm_render(log);
  std::vector<std::int16_t> from_vgm(vgm_render.TotalSamples());
  vgm_render.Render(from_vgm);

  render::SongSession session;
  session.Start(render_test::SongInput(BusySong));
  std::vector<std::int16_t> from_song;
  for (std::uint64_t t = 0; t < 2 * render::SongSession::TicksPerPass(); ++t)
    session.RenderTick(from_song);
  ASSERT_NEAR(double(from_vgm.size()), double(from_song.size()), 1);

  // Level in windows of 1,024 samples (21 ms) wherever the song sounds:
  // nearly all within 1 dB, none beyond 3 dB. (A write a chip sample later
  // shifts a note's phase against the other channels', which moves the
  // level of a short window of nine channels a little.)
  constexpr std::size_t kWindow = 1024;
  int compared = 0;
  int off = 0;
  double worst = 0;
  for (std::size_t at = 0; at + kWindow <= std::min(from_vgm.size(), from_song.size());
       at += kWindow) {
    double a = 0;
    double b = 0;
    for (std::size_t i = at; i < at + kWindow; ++i) {
      a += double(from_vgm[i]) * from_vgm[i];
      b += double(from_song[i]) * from_song[i];
    }
    if (b < kWindow * 100.0 * 100.0) continue;
    const double db = std::abs(10 * std::log10(a / b));
    worst = std::max(worst, db);
    off += db > 1.0;
    ++compared;
  }
  EXPECT_GT(compared, 500);
  EXPECT_LT(off, compared / 100) << "windows more than 1 dB apart";
  EXPECT_LT(worst, 3.0);
}

// Passes given straight to the builder: one write per pass, at the pass's
// start, with a value per pass; each reaches the chip before the sample its
// time falls in, as the chip's time line applies it.
std::vector<render::AppliedWrite> PassWrites(double start, std::uint8_t value) {
  const auto sample = [](double t) { return static_cast<std::int64_t>(std::floor(t)); };
  return {{{start, 0xB0, false}, sample(start)}, {{start + 0.2, value, true}, sample(start + 0.2)}};
}

TEST(VgmLoopBuilder, LoopsFromThePassWhereThePassesFirstAgree) {
  const struct {
    std::vector<std::uint8_t> values;  // pass 1, 2, ...
    int loop_pass;
    int passes_rendered;
  } cases[] = {
      {{1, 2, 2}, 2, 3},           // the usual: the intro differs
      {{1, 2, 3, 3}, 3, 4},        // passes 2 and 3 differ
      {{1, 2, 3, 4, 5, 5}, 5, 6},  // later still
      {{7, 7, 7}, 2, 3},           // pass 1 alike too: still the second
  };
  constexpr double kPass = 10'000.5;
  for (const auto& c : cases) {
    render::VgmLoopBuilder builder(kClock, 0);
    int ended = 0;
    for (std::size_t p = 0; p < c.values.size(); ++p) {
      builder.AddWrites(PassWrites(kPass * double(p), c.values[p]));
      ++ended;
      if (builder.EndPass(kPass * double(p + 1))) break;
    }
    EXPECT_EQ(builder.LoopPass(), c.loop_pass);
    EXPECT_EQ(ended, c.passes_rendered);
    const auto start = [](int k) {
      return render::VgmTimeOfChipSample(static_cast<std::uint64_t>(std::floor(kPass * (k - 1))),
                                         kClock);
    };
    EXPECT_EQ(builder.TotalSamples(), start(c.loop_pass + 1)) << "the file ends after the loop";
    EXPECT_EQ(builder.LoopSamples(), start(c.loop_pass + 1) - start(c.loop_pass));
    // A pass: the write (index and data before the same sample), the wait to
    // the next pass: 3 + 3 bytes.
    EXPECT_EQ(builder.LoopOffset(), std::size_t(c.loop_pass - 1) * 6);
  }
}

TEST(VgmLoopBuilder, TimesInThePassDecideToo) {
  // The same writes, one later in the pass: the same pass while less than
  // one VGM sample later, another from there on.
  constexpr double kVgmSample = pc::kChipSampleRateHz / render::kVgmRateHz;  // chip samples
  const std::vector<render::PassWrite> a = {{0xB0, 0x31, 5.0}, {0xA0, 0x44, 6.2}};
  const struct {
    double shift;
    bool same;
  } cases[] = {{0, true},
               {1e-3, true},
               {-0.9 * kVgmSample, true},
               {0.999 * kVgmSample, true},
               {kVgmSample, false},
               {-kVgmSample, false},
               {3, false}};
  for (const auto& c : cases) {
    std::vector<render::PassWrite> b = a;
    b[1].offset += c.shift;
    EXPECT_EQ(render::SamePassWrites(a, b), c.same) << c.shift;
  }
  std::vector<render::PassWrite> b = a;
  b.pop_back();
  EXPECT_FALSE(render::SamePassWrites(a, b));
  b = a;
  b[0].value = 0x11;
  EXPECT_FALSE(render::SamePassWrites(a, b));
  std::swap(b[0], b[1]);
  EXPECT_FALSE(render::SamePassWrites(a, b)) << "in another order";
}

// Passes alike but for the rounding of their times, as in a long song whose
// passes start at other fractions of a chip sample: the loop is the second.
TEST(VgmLoopBuilder, RoundingOfTheTimesInThePassIsTheSamePass) {
  constexpr double kPass = 17'825'791.3;  // chip samples: about 24,576 ticks
  render::VgmLoopBuilder builder(kClock, 0);
  const double drift[] = {0, 0, 4e-6, -7e-6, 2e-6};
  int ended = 0;
  for (int p = 0; p < 5; ++p) {
    const double start = kPass * p;
    const std::uint8_t value = p == 0 ? 1 : 2;
    builder.AddWrites(PassWrites(start + 100 + drift[p], value));  // pass 1 differs
    ++ended;
    if (builder.EndPass(kPass * (p + 1))) break;
  }
  EXPECT_EQ(builder.LoopPass(), 2);
  EXPECT_EQ(ended, 3);
}

}  // namespace
