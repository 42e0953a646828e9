// SPDX-License-Identifier: GPL-2.0-or-later
#include "chip/write_timing.h"

namespace chip {
namespace {

using Kind = RegisterTarget::Kind;

// The bus clock, from the start of the write's bus sample, at which the
// chip's sample k (counted from the write's; the die's pass k - 1 from it)
// reads at `read_clock` of its pass.
constexpr int PassClock(int k, int read_clock) {
  return kClocksPerPass * (k - 1) + read_clock;
}

constexpr int StepClock(int step) {
  return kFirstStepClock + kClocksPerStep * step;
}

// The first sample (from the write's, 0..3) whose pass reads at
// `read_clock` at or after bus clock `clock`.
int SampleAtOrAfter(int read_clock, int clock) {
  int k = 0;
  while (PassClock(k, read_clock) < clock)
    ++k;
  return k;
}

// The clock from which readers see an operator or channel register that
// lands at `step`, `delay` clocks or more after the pulse: just after that
// step.
int LandedClock(int step, int pulse, int delay) {
  return PassClock(SampleAtOrAfter(StepClock(step), pulse + delay), StepClock(step)) + 1;
}

void Add(WriteReach& reach, int reader, int read_clock, int clock) {
  reach.at[static_cast<std::size_t>(SampleAtOrAfter(read_clock, clock))] |= ReaderBit(reader);
}

constexpr RegisterTarget Decode(std::uint8_t reg) {
  const unsigned group = reg & 0xE0u;
  if (group == 0x00) {
    switch (reg) {
      case 0x01:
        return {Kind::kTest};
      case 0x02:
      case 0x03:
      case 0x04:
        return {Kind::kTimer};
      case 0x08:
        return {Kind::kNoteSelect};
      default:
        return {};
    }
  }
  if (group == 0xA0) {
    if (reg == 0xBD) return {Kind::kRhythm};
    const int channel = reg & 0x0F;
    return channel < kChannels ? RegisterTarget{Kind::kFrequency, channel} : RegisterTarget{};
  }
  if (group == 0xC0) {
    return reg <= 0xC8 ? RegisterTarget{Kind::kConnection, reg & 0x0F} : RegisterTarget{};
  }
  const int slot = SlotAtOffset(reg & 0x1Fu);
  if (slot < 0) return {};
  int g = 0;
  while (kOperatorGroups[static_cast<std::size_t>(g)] != group)
    ++g;
  return {Kind::kOperator, slot, g};
}

constexpr std::array<RegisterTarget, 256> DecodeAll() {
  std::array<RegisterTarget, 256> targets{};
  for (unsigned reg = 0; reg < 256; ++reg)
    targets[reg] = Decode(static_cast<std::uint8_t>(reg));
  return targets;
}

}  // namespace

// Every address decoded once: a write looks its target up several times
// on its way (accepted, reaching its readers, landing).
constexpr std::array<RegisterTarget, 256> kRegisterTargets = DecodeAll();

WriteReach ReachOf(std::uint8_t reg, int clock, bool data_only) {
  WriteReach reach;
  const RegisterTarget target = TargetOf(reg);
  const int global = clock + kGlobalDelay;
  const int landing = data_only ? kDataOnlyLandingDelay : kLandingDelay;
  switch (target.kind) {
    case Kind::kNone:
      break;
    case Kind::kTest:
      // Read by every step, and by the counters.
      Add(reach, kTimerReader, kCounterClock, global);
      Add(reach, kLfoReader, kCounterClock + kClocksPerPass, global);
      for (int s = 0; s < kSlots; ++s)
        Add(reach, s, StepClock(s), global);
      break;
    case Kind::kTimer:
      Add(reach, kTimerReader, kCounterClock, global);
      break;
    case Kind::kNoteSelect:
      Add(reach, kTimerReader, kCounterClock, global);
      [[fallthrough]];
    case Kind::kRhythm:
      for (int s = 0; s < kSlots; ++s)
        Add(reach, s, StepClock(s), global);
      // The sum reads the rhythm bit as it adds a slot's output.
      for (int s = kFirstRhythmSlot; s < kSlots; ++s)
        Add(reach, kSumReader + s - kFirstRhythmSlot, StepClock(s) + kOutputDelay, global);
      break;
    case Kind::kFrequency:
    case Kind::kConnection: {
      const int c = target.index;
      const int landed = LandedClock(c, clock, landing);
      Add(reach, ModulatorOf(c), StepClock(ModulatorOf(c)), landed);
      if (target.kind == Kind::kFrequency) {
        Add(reach, CarrierOf(c), StepClock(CarrierOf(c)), landed);
      } else {
        // The connection is the modulator's: it sends its output to the
        // carrier's phase or to the sum. The feedback is read three steps
        // before the modulator.
        Add(reach, kFeedbackReader + c, StepClock(ModulatorOf(c) - 3), landed);
      }
      break;
    }
    case Kind::kOperator:
      Add(reach, target.index, StepClock(target.index), LandedClock(target.index, clock, landing));
      break;
  }
  return reach;
}

}  // namespace chip
