// SPDX-License-Identifier: GPL-2.0-or-later
#include "voices/test_voices.h"

#include <string>

#include "engine/cell_names.h"
#include "engine/editor_state.h"
#include "engine/opl.h"
#include "engine/player.h"
#include "engine/song.h"
#include "patterns/entry_keys.h"
#include "platform/screen.h"
#include "shell/start_values.h"
#include "tui/box_chars.h"
#include "tui/console.h"
#include "tui/screen_tools.h"
#include "tui/window_stack.h"
#include "voices/choose_bank_voice.h"

bool CycleMode = false;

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
};

// Acts on a key; false to leave.
bool ActOnKey(TestState& s, std::uint8_t key) {
  if (const std::uint8_t offset = ToneSemitone(static_cast<char>(key))) {
    if (PlayTestNote(s.channel, offset) && CycleMode) s.channel = s.channel % kChannelCount + 1;
    return true;
  }
  switch (key) {
    case 'O':  // a bank voice's B0h byte is 0: every note ends
      LoadAllChannels(BankVoices[s.voice]);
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
      LoadAllChannels(BankVoices[s.voice]);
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
  TestState s{ChooseBankVoice(), EditChannel};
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
    stay = ActOnKey(s, static_cast<std::uint8_t>(UpCase(static_cast<char>(ReadKey()))));
  }
  // The channels keep the tested voice, silent, until the player loads others.
  for (int c = 1; c <= kChannelCount; ++c) {
    VoiceRecord& channel = ChannelVoices[static_cast<std::size_t>(c)];
    channel.Reg(kKeyBlockReg) = static_cast<std::uint8_t>(channel.Reg(kKeyBlockReg) & ~kKeyOnBit);
    LoadChannelVoice(c, BankVoices[s.voice]);
  }
  PopWindow();
}
