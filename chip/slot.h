// SPDX-License-Identifier: GPL-2.0-or-later
// One operator slot: its dynamic state (phase, envelope, feedback history)
// and the values decoded from the registers that its per-sample work reads.
#pragma once

#include <cstdint>

#include "chip/envelope.h"
#include "chip/phase.h"
#include "chip/tables.h"

namespace chip {

struct Slot {
  std::uint32_t phase = 0;      // 19-bit accumulator, 10.9 fixed point
  std::uint32_t phase_inc = 0;  // per sample, 10.9; includes the current vibrato step
  Envelope env;
  EgRates rates;
  std::uint16_t att_base = 0;  // 4 * TL + key scale level, envelope units (0.1875 dB)
  std::uint16_t att = 0;       // att_base plus the current tremolo attenuation
  std::uint16_t wave = 0;      // offset of the selected waveform in kWaveLog
  std::int16_t out1 = 0;       // last output, 13-bit signed (feedback input)
  std::int16_t out2 = 0;       // the output before it
};

// The operator's output at a 10-bit phase (higher bits ignored) and an
// attenuation in log units (8 per envelope unit, at most kMaxLog):
// log-sine lookup, then the exponent lookup at the sum, which also applies
// the sign (ones' complement), so the range is -4085..4084 and a negative
// zero is -1.
inline std::int32_t OperatorOutput(unsigned wave, std::uint32_t phase, std::uint32_t att_log) {
  return kLogToLinear[kWaveLog[wave + (phase & (kWaveLength - 1))] + att_log];
}

// A slot's total attenuation in log units: envelope level, total level,
// key scale level and tremolo, 8 log units per envelope unit, clamped.
inline std::uint32_t AttenuationLog(const Slot& s) {
  const std::uint32_t att = static_cast<std::uint32_t>(s.env.level + s.att) << 3;
  return att > kMaxLog ? kMaxLog : att;
}

// The slot's 10-bit phase output for this sample (before it advances).
inline std::uint32_t PhaseOut(const Slot& s) {
  return s.phase >> kPhaseFractionBits;
}

// The exponent table entered at the slot's attenuation: indexed by a
// waveform entry, it gives the slot's output.
inline const std::int16_t* LinearTable(const Slot& s) {
  return kLogToLinear.data() + AttenuationLog(s);
}

// The modulator's feedback: the sum of its last two outputs shifted right
// by 9 - FB (FB 1 gives +-1/16 of a period, FB 7 +-2 periods); none at FB 0.
struct Feedback {
  Feedback() = default;
  explicit Feedback(unsigned fb) : shift(fb == 0 ? 0 : 9 - fb), mask(fb == 0 ? 0 : -1) {}
  std::uint32_t Offset(std::int32_t out1, std::int32_t out2) const {
    return static_cast<std::uint32_t>(((out1 + out2) >> shift) & mask);
  }
  unsigned shift = 0;
  std::int32_t mask = 0;
};

inline void PushOutput(Slot& s, std::int32_t out) {
  s.out2 = s.out1;
  s.out1 = static_cast<std::int16_t>(out);
}

// A slot whose next samples change nothing but its phase: released to
// silence with the key off.
inline bool Dormant(const Slot& s) {
  return s.env.state == EgState::kRelease && s.env.level == kLevelMax && !s.env.key &&
         !s.env.pending;
}

}  // namespace chip
