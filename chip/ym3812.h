// SPDX-License-Identifier: GPL-2.0-or-later
// The YM3812 (OPL2) FM synthesis chip as a value the caller owns.
//
// The chip knows nothing of clocks, threads or files: the caller writes the
// index and data ports as the chip sees them and asks for n samples at the
// native rate (master clock / 72). A copy of the value is a save-state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/envelope.h"
#include "chip/lfo.h"
#include "chip/noise.h"
#include "chip/pending_writes.h"
#include "chip/registers.h"
#include "chip/slot.h"
#include "chip/slot_by_slot.h"
#include "chip/tables.h"
#include "chip/timers.h"
#include "chip/write_timing.h"

namespace chip {

inline constexpr std::uint32_t kMasterClockHz = 3'579'545;
inline constexpr std::uint32_t kClocksPerSample = 72;
// 49,715.9 Hz: one output sample per 72 master clocks.
inline constexpr double kSampleRateHz = double(kMasterClockHz) / kClocksPerSample;

// Each channel's part of one output sample's sum before the clamp, chip
// channels 0-8. In rhythm mode the bass drum is channel 6's part, the
// hi-hat and the snare drum channel 7's, the tom-tom and the top cymbal
// channel 8's, as the sum adds them. The nine parts add up to the sum that
// the output clamps.
using ChannelTaps = std::array<std::int32_t, kChannels>;

class Ym3812 {
  // Samples are rendered in blocks that never cross a tremolo or vibrato
  // step, so that both are constant within a block.
  static constexpr std::size_t kBlockSamples = kSamplesPerTremoloStep;

 public:
  // What Generate() delivers.
  enum class Output : std::uint8_t {
    kDac,     // the value the chip's DAC reproduces: the sum with 10 significant bits
    kLinear,  // the exact clamped 16-bit sum of the operators
  };

  Ym3812() { Reset(); }

  // The state after the chip's reset pin: every register 0, all envelopes
  // at full attenuation, timers stopped, status 0. The output format is a
  // property of the board and stays.
  void Reset();

  // Port A0 = 0 write: selects the register that the next data write reaches.
  void WriteIndex(std::uint8_t index) { index_ = index; }
  std::uint8_t Index() const { return index_; }
  // Port A0 = 1 write: writes the selected register; every slot sees it
  // from the next sample on.
  void WriteData(std::uint8_t value) { Write(index_, value); }
  // Both at once, for callers that do not model the bus (VGM playback, tests).
  void Write(std::uint8_t reg, std::uint8_t value);

  // A write with its time on the bus: its data-port pulse falls on master
  // clock `clock` (0..71) of the sample that the next Generate() call
  // computes first, its index-port pulse shortly before. Each part of the
  // chip then sees it in the sample in which the die's slot order brings it
  // there (write_timing.h): from that sample to three later. A write at bus
  // time T (in samples) is WriteAt() before sample floor(T) with clock
  // floor(72 * (T - floor(T))). Writes given at one clock land in the order
  // given.
  void WriteAt(std::uint8_t reg, std::uint8_t value, int clock) {
    WriteOnBus(reg, value, clock, false);
  }
  // A data-port write at its time on the bus sent alone, to the register
  // that the index stands at from the write before: it lands 4 master
  // clocks sooner than one right after its index write.
  void WriteDataAt(std::uint8_t value, int clock) { WriteOnBus(index_, value, clock, true); }
  // After Write(), WriteAt() and WriteDataAt() the index stands at the
  // register written, as the bus leaves it.

  // Port A0 = 0 read: IRQ (bit 7), timer 1 flag (bit 6), timer 2 flag (bit 5);
  // bits 2 and 1 are always set on a YM3812.
  std::uint8_t ReadStatus() const;

  // Computes n output samples, 16-bit signed mono, into out. Allocates
  // nothing, takes no locks. The timers advance with the samples. The key
  // bits are read once per sample, so a key-off and a key-on that a slot
  // sees from the same sample do nothing.
  void Generate(std::int16_t* out, std::size_t n);
  // The same, and with taps (not null) each sample's parts per channel in
  // taps[0..n-1]: the same samples, at some cost. The parts are exact when
  // every call since Reset() asked for them; after a call without taps, the
  // first sample's part of the carriers of channels 6-8 (heard a sample
  // late) carried from the call before is counted in channel 6.
  void Generate(std::int16_t* out, std::size_t n, ChannelTaps* taps);

  void SetOutput(Output output) { output_ = output; }
  Output output() const { return output_; }

  // Inspection for tests and debuggers: the value last written.
  std::uint8_t Register(std::uint8_t address) const { return regs_.raw[address]; }
  // A slot's envelope level (0 = loudest, 511 = silent); slots in the
  // chip's processing order (see kSlotOffset).
  std::uint16_t EnvelopeLevel(int slot) const {
    return slots_[static_cast<std::size_t>(slot)].env.level;
  }
  std::uint64_t SamplesGenerated() const { return samples_; }
  // The 23-bit noise register as it stands at bus clock 0 of the sample
  // that the next Generate() call computes first (after Reset(): at T = 0,
  // the time WriteAt() counts from). The die's reset does not clear it;
  // setting it to the value a chip's register held there lines the hi-hat
  // and the snare drum up with that chip's. (0, which the running register
  // never holds, stands for the state after Reset().)
  std::uint32_t NoiseRegister() const;
  void SetNoiseRegister(std::uint32_t value);

 private:
  // Lands the parts of pending writes that come due.
  struct Lander {
    Ym3812* chip;
    void operator()(std::uint8_t reg, std::uint8_t value, ReaderMask readers) const {
      chip->Land(reg, value, readers);
    }
  };

  void WriteOnBus(std::uint8_t reg, std::uint8_t value, int clock, bool data_only);
  bool Accept(std::uint8_t reg, std::uint8_t value);
  void Land(std::uint8_t reg, std::uint8_t value, ReaderMask readers);
  void LandFrequency(int slot, std::uint8_t reg, std::uint8_t value);
  void WriteTimerControl(std::uint8_t value);
  void DecodeSlot(int slot);
  bool KeyInput(int slot) const;
  void SetKey(int slot, bool key);
  // Whether the output sum adds slot 12-17's output as a drum's.
  bool SumAddsDrum(int slot) const;
  unsigned Feedback(int channel) const;
  // One block's sums (n + 1 words: the last carries slots 15-17 of the
  // block's last sample to the next block's first).
  using BlockMix = std::int32_t[kBlockSamples + 1];
  // With kTaps, each channel's part by itself into taps (and parts).
  template <bool kTaps>
  void GenerateBlocks(std::int16_t* out, std::size_t n, ChannelTaps* taps);
  template <bool kTaps>
  void RenderBlock(std::int16_t* out, std::size_t n, ChannelTaps* taps);
  void PrepareSlots();
  bool RenderSilentBlock(std::size_t n);
  // (Not inlined: a silent block needs none of its stack frame.)
  template <bool kTaps>
  [[gnu::noinline]] void RenderChannels(std::size_t n, BlockMix& mix, BlockMix* parts);
  // The slots' modes for the slot-by-slot path, rebuilt only after a write
  // that changes them lands (one-sample blocks are many).
  const SlotModes& Modes();
  SlotModes BuildModes() const;
  void RenderTaps(std::size_t n, bool silent, BlockMix& mix, ChannelTaps* taps);
  void KeepCymbalPhase(std::size_t n, std::uint32_t before);
  [[gnu::noinline]] void CountTimersAtSteps();
  void AdvanceCounters(std::size_t n);
  // The count of the counters at the next sample.
  std::uint64_t Count() const;

  Registers regs_;                                       // as written
  std::array<SlotRegisters, kSlots> seen_;               // as each slot sees them
  std::array<std::uint8_t, kChannels> feedback_seen_{};  // C0h as the feedback path sees it
  TimerRegisters timer_seen_;                            // as the timers see them
  PendingWrites pending_;
  std::uint64_t last_write_clock_ = 0;  // of the last WriteAt(), since reset
  WriteReach clock_reach_;              // the readers of the writes at that clock
  std::array<Slot, kSlots> slots_;
  EgClock eg_clock_;
  Timer timer1_;
  Timer timer2_;
  std::uint64_t samples_ = 0;             // samples generated since reset
  std::uint32_t noise_ = 0;               // the 23-bit noise LFSR at the next pass's slot 0
  std::uint16_t lfo_count_ = 0;           // the LFO counter of the next sample, 0..1023
  std::uint16_t tremolo_step_ = 0;        // 0..209
  std::uint16_t cymbal_phase_ = 0;        // the cymbal's 10-bit phase output of the last sample
  std::int32_t late_sum_ = 0;             // slots 15-17 of the last sample, for the next word
  ChannelTaps late_taps_{};               // late_sum_ by channel, after a block with taps
  bool late_taps_split_ = true;           // late_taps_ holds late_sum_'s parts
  std::uint8_t vibrato_step_ = 0;         // 0..7
  std::uint8_t flags_ = 0;                // status bits 6 and 5: timer 1 and 2 overflowed
  std::uint8_t index_ = 0;                // the register the next data write reaches
  bool csm_pulse_ = false;                // the next sample keys every slot on (CSM)
  std::uint32_t stale_increments_ = 0;    // bit s: slot s's phase increment needs recomputing
  std::uint32_t stale_attenuations_ = 0;  // bit s: slot s's att needs recomputing
  std::uint32_t tremolo_slots_ = 0;       // bit s: slot s has tremolo on (AM)
  // Bit s - 12: slot s (12-17) runs as a drum at its step; bit s - 6: the
  // sum adds its output as a drum's (both by BDh's rhythm bit).
  std::uint16_t drum_slots_ = 0;
  bool modes_stale_ = true;    // a write to 01h, BDh or C0h-C8h landed since Modes()
  bool testing_ = false;       // a test bit of 01h acts on some reader
  std::uint8_t lfo_test_ = 0;  // 01h as the LFOs see it (at the counter step ending a pass)
  Output output_ = Output::kDac;
  SlotModes modes_;  // Modes(), while modes_stale_ is false
};

}  // namespace chip
