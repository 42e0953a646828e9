// The YM3812 (OPL2) FM synthesis chip as a value the caller owns.
//
// The chip knows nothing of clocks, threads or files: the caller writes the
// index and data ports as the chip sees them and asks for n samples at the
// native rate (master clock / 72). A copy of the value is a save-state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chip {

inline constexpr std::uint32_t kMasterClockHz = 3'579'545;
inline constexpr std::uint32_t kClocksPerSample = 72;
// 49,715.9 Hz: one output sample per 72 master clocks.
inline constexpr double kSampleRateHz = double(kMasterClockHz) / kClocksPerSample;

class Ym3812 {
 public:
  Ym3812() { Reset(); }

  // The state after the chip's reset pin: every register 0, all envelopes
  // at full attenuation, timers stopped, status 0.
  void Reset();

  // Port A0 = 0 write: selects the register that the next data write reaches.
  void WriteIndex(std::uint8_t index);
  // Port A0 = 1 write: writes the selected register.
  void WriteData(std::uint8_t value);
  // Both at once, for callers that do not model the bus.
  void Write(std::uint8_t reg, std::uint8_t value) {
    WriteIndex(reg);
    WriteData(value);
  }
  // Port A0 = 0 read: IRQ (bit 7), timer 1 flag (bit 6), timer 2 flag (bit 5).
  std::uint8_t ReadStatus() const;

  // Computes n output samples, 16-bit signed mono, into out. Allocates
  // nothing, takes no locks. The timers advance with the samples.
  void Generate(std::int16_t* out, std::size_t n);
};

}  // namespace chip
