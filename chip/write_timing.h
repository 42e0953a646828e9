// SPDX-License-Identifier: GPL-2.0-or-later
// When a register write reaches the parts of the chip that read it.
//
// The die processes one slot every 4 master clocks, 18 in a sample, and
// each reader of a register takes it at a fixed step of that pass. So a
// write made at some master clock of a sample reaches some readers in the
// next sample and others one or two samples later. The times below are
// those a transistor-level simulation of the die shows:
//
// - Pass m processes slot i at bus clock 72m + 16 + 4i: slots 0-13 in
//   bus sample m, slots 14-17 at clocks 0-12 of bus sample m + 1. The
//   chip's sample m + 1 (what Generate() computes) is pass m.
// - An operator or channel register lands at the first step, at least 11
//   clocks after the data pulse (7 for a data write sent alone, with the
//   index standing from the write before), of its own slot (an operator
//   register) or of slot c (a channel register of channel c). Readers at later steps
//   use it from that pass, readers at that step or before from the next:
//   the slot itself for an operator register, so it is used a pass after
//   it lands; the modulators of channels 0-2 (slots 0-2, the landing
//   steps of their channels) a pass after their carriers; the feedback,
//   which a channel reads three steps before its modulator, a pass late on
//   channels 0-5.
//   The connection (C0h bit 0) is the modulator's: it sends its output to
//   the carrier's phase or to the sum, so on channels 0-2 the carrier keeps
//   the old connection a pass after the write lands.
// - A global register (BDh, 08h) is taken by every step at least 7 clocks
//   after the pulse. Each slot of channels 6-8 runs as a drum from the step
//   at which it takes BDh's rhythm bit, and the output sum reads the bit as
//   it adds a slot's output, 8 clocks after the slot's step.
// - The counters (envelope clock, tremolo and vibrato, timer prescalers)
//   count passes. They step at clock 14, between slots 17 and 0; the
//   timers take their registers there, under the rule of the global ones,
//   and use them at the step a pass later; a reload of timer 1 in CSM mode
//   keys every slot of the next pass. The test register 01h is read by
//   every slot at its step, by the timers so, and by the LFOs at the step
//   itself (the tremolo, whose levels are used a pass late, by the view a
//   pass before).
// - A slot's output joins the output word 8 clocks after its step, and the
//   word is handed to the DAC at clock 12: so slots 15-17 of a pass (the
//   carriers of channels 6-8) are heard one sample after the rest of it.
#pragma once

#include <array>
#include <cstdint>

#include "chip/registers.h"
#include "chip/tables.h"

namespace chip {

// Readers of registers, as bits of a mask: the slots, the feedback path
// of each channel (it reads C0h at its own step), the timers, and the
// output sum as it adds each of slots 12-17 (it reads BDh's rhythm bit then).
using ReaderMask = std::uint64_t;
inline constexpr int kFeedbackReader = kSlots;  // + channel
inline constexpr int kTimerReader = kFeedbackReader + kChannels;
inline constexpr int kFirstRhythmSlot = 12;
inline constexpr int kRhythmSlots = kSlots - kFirstRhythmSlot;
inline constexpr int kSumReader = kTimerReader + 1;  // + slot - kFirstRhythmSlot
inline constexpr unsigned kRhythmSlotBits = (1u << kRhythmSlots) - 1;
// Every slot of channels 6-8 as a drum, at its step and in the sum.
inline constexpr unsigned kAllDrums = (1u << (2 * kRhythmSlots)) - 1;
inline constexpr int kLfoReader = kSumReader + kRhythmSlots;
inline constexpr ReaderMask kAllReaders = (ReaderMask{1} << (kLfoReader + 1)) - 1;
inline constexpr ReaderMask kSlotReaders = (ReaderMask{1} << kSlots) - 1;

constexpr ReaderMask ReaderBit(int reader) {
  return ReaderMask{1} << reader;
}

// The die's step times, in master clocks from the start of a bus sample.
inline constexpr int kFirstStepClock = 16;  // slot 0 of the pass
inline constexpr int kClocksPerStep = 4;
inline constexpr int kClocksPerPass = kSlots * kClocksPerStep;  // one sample
inline constexpr int kLandingDelay = 11;         // data pulse to the earliest landing step
inline constexpr int kDataOnlyLandingDelay = 7;  // the same for a data write sent alone
inline constexpr int kGlobalDelay = 7;    // data pulse to the first step using a global register
inline constexpr int kOutputDelay = 8;    // a slot's step to its output joining the word
inline constexpr int kWordClock = 12;     // the word is handed to the DAC
inline constexpr int kCounterClock = 14;  // the counters step, before the pass's slot 0

// The first slot whose output is heard in the next sample's word.
inline constexpr int kFirstLateSlot =
    (kClocksPerPass + kWordClock - kFirstStepClock - kOutputDelay) / kClocksPerStep;
static_assert(kFirstLateSlot == 15);

// What a register address selects.
struct RegisterTarget {
  enum class Kind : std::uint8_t {
    kNone,        // no register here on the YM3812
    kTest,        // 01h: waveform select enable and test bits
    kTimer,       // 02h, 03h, 04h
    kNoteSelect,  // 08h: CSM and NTS
    kRhythm,      // BDh
    kFrequency,   // A0h-A8h, B0h-B8h of channel `index`
    kConnection,  // C0h-C8h of channel `index`
    kOperator,    // 20h-F5h of slot `index`, group kOperatorGroups[group]
  };
  Kind kind = Kind::kNone;
  int index = 0;
  int group = 0;
};

extern const std::array<RegisterTarget, 256> kRegisterTargets;
inline RegisterTarget TargetOf(std::uint8_t reg) {
  return kRegisterTargets[reg];
}

// A write's readers by the sample from which they use it, counted from the
// sample that the next Generate() call computes first: at[0] in it, at[k]
// k samples later.
struct WriteReach {
  std::array<ReaderMask, 4> at{};
};

// The reach of a write to reg whose data pulse falls on master clock
// `clock` (0..71) of the bus sample that the next Generate() call computes
// first as the chip's sample; with data_only, of a data write sent alone.
WriteReach ReachOf(std::uint8_t reg, int clock, bool data_only = false);

}  // namespace chip
