// SPDX-License-Identifier: GPL-2.0-or-later
// Ten hours of a busy song through the offline renderer on its fixed clock:
// the chip samples per tick never drift from the exact tick period (checked
// against integer arithmetic at every tick), the song plays to the end, and
// once running nothing is allocated and the process does not grow.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/player.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "render/offline_renderer.h"
#include "render/program_machine.h"
#include "tests/soak/allocation_counter.h"
#include "tests/support/busy_song.h"

namespace {

// The tick period in chip samples, exactly: divisor 17,408 of the PIT's
// 1,193,182 Hz against the chip's 3,579,545 / 72 Hz, reduced.
constexpr std::int64_t kPeriodNumerator = 3'894'544'960;  // 17408 * 3579545 / 16
constexpr std::int64_t kPeriodDenominator = 5'369'319;    // 1193182 * 72 / 16
static_assert(17408LL * 3579545 * kPeriodDenominator == 1193182LL * 72 * kPeriodNumerator);

// The samples before tick k's nominal time k * period: a write at machine
// time t reaches the chip before sample floor(t).
std::int64_t ExactSamplesBefore(std::int64_t tick) {
  return tick * kPeriodNumerator / kPeriodDenominator;
}

constexpr double kHours = 10;

TEST(OfflineSoak, TenHoursKeepTheTickAndSampleCountsExactAndAllocateNothing) {
  pc::PowerOn();
  render::OfflineRenderer renderer;
  render::PrepareProgramMachine();
  qm_test::FillBusySong(64, 4);
  StartPlayback(0, 0);
  ASSERT_EQ(pc::NextTickTime(), 0.0) << "the song starts at machine time 0";
  ASSERT_EQ(pc::PitDivisor(), 17408u);

  const auto ticks = static_cast<std::int64_t>(std::ceil(kHours * 3600 * pc::TickRateHz()));
  const std::int64_t warm_up = 64 * 64 * 4;  // one pass of the song
  std::vector<std::int16_t> out;
  out.reserve(1024);
  std::int64_t samples = 0;
  std::int64_t mismatches = 0;
  std::int64_t first_mismatch = -1;
  std::uint64_t allocations_after_warm_up = 0;
  std::uint64_t resident_after_warm_up = 0;
  double last_hour_energy = 0;
  const auto started = std::chrono::steady_clock::now();
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    out.clear();
    renderer.RenderTick(out);
    samples += static_cast<std::int64_t>(out.size());
    if (samples != ExactSamplesBefore(tick)) {
      if (mismatches++ == 0) first_mismatch = tick;
    }
    if (tick == warm_up) {
      allocations_after_warm_up = qm_soak::Allocations();
      resident_after_warm_up = qm_soak::ResidentBytes();
    }
    if (tick > ticks - 3600 * 68) {
      for (const std::int16_t s : out)
        last_hour_energy += double(s) * s;
    }
  }
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t allocations = qm_soak::Allocations() - allocations_after_warm_up;
  const auto grown = static_cast<std::int64_t>(qm_soak::ResidentBytes()) -
                     static_cast<std::int64_t>(resident_after_warm_up);

  EXPECT_EQ(mismatches, 0) << "first at tick " << first_mismatch;
  EXPECT_EQ(samples, ExactSamplesBefore(ticks));
  EXPECT_EQ(renderer.Timeline().Position(), samples);
  EXPECT_EQ(renderer.Timeline().LateWrites(), 0u);
  EXPECT_EQ(Playing, 1) << "the song stopped";
  EXPECT_GT(last_hour_energy, 0) << "the chip fell silent";
  EXPECT_EQ(allocations, 0u);
  EXPECT_LE(grown, 64 * 1024) << "resident memory grew by " << grown << " bytes";

  RecordProperty("ticks", std::to_string(ticks));
  RecordProperty("chip_samples", std::to_string(samples));
  RecordProperty("wall_seconds", std::to_string(wall_s));
  std::printf(
      "%lld ticks, %lld chip samples (%.0f h), %llu allocations and %lld bytes of "
      "resident growth after the first pass; %.1f s\n",
      static_cast<long long>(ticks), static_cast<long long>(samples),
      double(samples) / pc::kChipSampleRateHz / 3600, static_cast<unsigned long long>(allocations),
      static_cast<long long>(grown), wall_s);
}

}  // namespace
