// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/test_voices.h"

#include <array>
#include <string>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/held_notes.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "patterns/entry_keys.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/start_values.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"
#include "voices/choose_bank_voice.h"
#include "voices/velocity_level.h"

bool CycleMode = false;
bool MidiVelocityScales = false;

namespace {

constexpr std::uint8_t kFrameAttr = 27;   // light cyan on blue
constexpr std::uint8_t kKeyAttr = 30;     // yellow on blue
constexpr std::uint8_t kChosenAttr = 63;  // white on cyan, once Enter was pressed
constexpr int kBoxWidth = 47;
constexpr std::uint8_t kTopOctave = 6;
constexpr std::uint8_t kAltC = 46;

// The main screen's "Edit octave" digit, below the box.
constexpr int kOctaveColumn = 25, kOctaveRow = 24;

std::string BoxLine(std::string_view text) {
  return box::kVertical + std::string(text) +
         std::string(static_cast<std::size_t>(kBoxWidth - 2) - text.size(), ' ') + box::kVertical;
}

void DrawTestBox() {
  Window(18, 11, 80, 25);
  TextAttr = kFrameAttr;
  const std::string rule = RepeatChar(box::kHorizontal, kBoxWidth - 2);
  WriteLn(box::kTopLeft + RepeatChar(box::kHorizontal, 12) + "[Voice testing mode:]" +
          RepeatChar(box::kHorizontal, 12) + box::kTopRight);
  WriteLn(BoxLine(" Current voice : Silence"));
  WriteLn(BoxLine(" Cycle toggle  : Off"));
  WriteLn(box::kTeeRight + rule + box::kTeeLeft);
  WriteLn(BoxLine(" Keys : Tone keys - play corresponding tone  "));
  WriteLn(BoxLine("        [Enter]   - Select a voice           "));
  WriteLn(BoxLine("        [Alt-C]   - turn cycle mode on/off   "));
  WriteLn(BoxLine("        Esc       - Return to main menu      "));
  Write(box::kBottomLeft + rule + box::kBottomRight);
  TextAttr = kKeyAttr;
  const auto put = [](int x, int y, std::string_view text) {
    GotoXY(x, y);
    Write(text);
  };
  put(10, 5, "Tone keys");
  put(11, 6, "Enter");
  put(11, 7, "Alt-C");
  put(10, 8, "Esc");
}

void LoadAllChannels(const VoiceRecord& voice) {
  for (int c = 1; c <= kChannelCount; ++c)
    LoadChannelVoice(c, voice);
}

void ShowOctave() {
  pc::ScreenMemory()[static_cast<std::size_t>(pc::CellOffset(kOctaveColumn, kOctaveRow))] =
      static_cast<std::uint8_t>('0' + EditOctave);
}

struct TestState {
  std::uint8_t voice;  // 1..200
  int channel;         // 1..9
  HeldNotes held;
  // Channels whose carrier level a MIDI velocity changed.
  std::array<bool, kChannelCount + 1> level_scaled{};
};

void ReloadAllChannels(TestState& s) {
  LoadAllChannels(BankVoices[s.voice]);
  s.held.Clear();
  s.level_scaled.fill(false);
}

// The channel's carrier level: the voice's own, or scaled for a velocity
// (0: the voice's own). Written only when it changes.
void SetCarrierLevel(TestState& s, int c, std::uint8_t velocity) {
  const std::uint8_t own = BankVoices[s.voice].Reg(kCarrierLevelReg);
  const bool scale = velocity != 0;
  if (!scale && !s.level_scaled[static_cast<std::size_t>(c)]) return;
  OplWrite(OplRegisterMap(c, kCarrierLevelReg),
           scale ? CarrierLevelForVelocity(own, velocity) : own);
  s.level_scaled[static_cast<std::size_t>(c)] = scale;
}

// Note n on the current channel, held by source, then the cycle rule.
void Strike(TestState& s, int n, NoteSource source, std::uint8_t velocity) {
  if (n < kFirstNote || n > kLastNote) return;
  SetCarrierLevel(s, s.channel, velocity);
  StrikeNote(s.channel, n);
  s.held.Struck(s.channel, source);
  if (CycleMode) s.channel = s.channel % kChannelCount + 1;
}

// The key-off of every channel whose note source held.
void Release(TestState& s, NoteSource source) {
  const ChannelSet channels = s.held.Release(source);
  for (int c = 1; c <= kChannelCount; ++c) {
    if (channels & (1u << c))
      OplWrite(static_cast<std::uint8_t>(0xB0 + c - 1),
               ChannelVoices[static_cast<std::size_t>(c)].Reg(kKeyBlockReg));
  }
}

void PlayMidi(TestState& s, const pc::MidiNote& m) {
  const NoteSource source = NoteSource::Midi(m.channel, m.note);
  if (!m.on) {
    Release(s, source);
    return;
  }
  if (const auto note = NoteOfMidi(m.note))
    Strike(s, *note, source, MidiVelocityScales ? m.velocity : 0);
}

// Acts on a key; false to leave. `from` is the key that typed it, when the
// host knows (its release then ends the note).
bool ActOnKey(TestState& s, std::uint8_t key, NoteSource from, bool repeat) {
  if (const std::uint8_t offset = ToneSemitone(static_cast<char>(key))) {
    // A held key sounds on; its release is what ends the note.
    if (repeat && from.kind != NoteSource::Kind::kNone) return true;
    Strike(s, 12 * EditOctave + offset, from, 0);
    return true;
  }
  switch (key) {
    case 'O':  // a bank voice's B0h byte is 0: every note ends
      ReloadAllChannels(s);
      break;
    case '[':
      if (EditOctave > 0) --EditOctave;
      break;
    case ']':
      if (EditOctave < kTopOctave) ++EditOctave;
      break;
    case 13: {
      const std::uint8_t chosen = ChooseBankVoice();
      TextAttr = kChosenAttr;
      if (chosen > 0) s.voice = chosen;
      ReloadAllChannels(s);
      break;
    }
    case 0:
      // Straight from the keyboard: no hot key acts here.
      if (ReadKey() == kAltC) CycleMode = !CycleMode;
      break;
    case 27:
      return false;
    default:
      break;
  }
  return true;
}

}  // namespace

bool PlayTestNote(int c, std::uint8_t offset) {
  const int n = 12 * EditOctave + offset;
  if (n > kLastNote) return false;
  StrikeNote(c, n);
  return true;
}

void StrikeNote(int c, int n) {
  VoiceRecord& channel = ChannelVoices[static_cast<std::size_t>(c)];
  const std::uint8_t reg_a0 = static_cast<std::uint8_t>(0xA0 + c - 1);
  const std::uint8_t reg_b0 = static_cast<std::uint8_t>(0xB0 + c - 1);
  // The stored B0h byte has no key-on bit: this releases the last note.
  OplWrite(reg_b0, channel.Reg(kKeyBlockReg));
  const NoteFrequency& f = NoteFrequencies[static_cast<std::size_t>(n)];
  OplWrite(reg_a0, f.a0);
  OplWrite(reg_b0, static_cast<std::uint8_t>(f.b0 | kKeyOnBit));
  channel.Reg(kFrequencyLowReg) = f.a0;
  channel.Reg(kKeyBlockReg) = f.b0;
  VuLevel[static_cast<std::size_t>(c)] = kVuLevelStruck;
}

void TestVoices() {
  // The meters keep running and show the notes played here.
  PushWindow(kFlagOff, kFlagOff, kFlagKept);
  TestState s{ChooseBankVoice(), EditChannel, {}, {}};
  if (s.voice == 0) {
    PopWindow();
    return;
  }
  StopPlayback();
  CycleMode = false;
  LoadAllChannels(BankVoices[s.voice]);
  DrawTestBox();
  bool stay = true;
  while (stay) {
    GotoXY(19, 2);
    Write(BankVoices[s.voice].name.str() + std::string(10, ' '));
    GotoXY(19, 3);
    Write(CycleMode ? "On " : "Off");
    ShowOctave();
    const pc::InputEvent input = pc::ReadInput();
    switch (input.kind) {
      case pc::InputEvent::Kind::kKey:
        stay = ActOnKey(s, static_cast<std::uint8_t>(UpCase(static_cast<char>(input.byte))),
                        NoteSource::Key(input.key), input.repeat);
        break;
      case pc::InputEvent::Kind::kKeyUp:
        Release(s, NoteSource::Key(input.key));
        break;
      case pc::InputEvent::Kind::kMidi:
        PlayMidi(s, input.midi);
        break;
      case pc::InputEvent::Kind::kTimedOut:
        break;
    }
  }
  // The channels keep the tested voice, silent, until the player loads others.
  for (int c = 1; c <= kChannelCount; ++c) {
    VoiceRecord& channel = ChannelVoices[static_cast<std::size_t>(c)];
    channel.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(channel.Reg(kKeyBlockReg) & ~kKeyOnBit);
    LoadChannelVoice(c, BankVoices[s.voice]);
  }
  PopWindow();
}
