// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's keys: each gives the PC key that the terminal host gives
// for the same key (fed as xterm's bytes through the terminal's decoder),
// and presses and releases become make and break codes.
#include "host/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_decoder.h"
#include "platform/machine.h"

namespace host {
namespace {

struct KeyCase {
  SDL_Keycode sym;
  Uint16 mod;
  std::string terminal;  // what xterm sends for the key
};

std::string Describe(const KeyCase& c) {
  std::string bytes;
  for (const char ch : c.terminal) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(ch));
    bytes += hex;
  }
  return std::string(SDL_GetKeyName(c.sym)) + " mod " + std::to_string(c.mod) + " (" + bytes + ")";
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4.
struct Modifier {
  Uint16 mod;
  int parameter;
};
constexpr Modifier kModifiers[] = {
    {KMOD_LSHIFT, 2},
    {KMOD_LALT, 3},
    {KMOD_LALT | KMOD_LSHIFT, 4},
    {KMOD_LCTRL, 5},
    {KMOD_LCTRL | KMOD_LSHIFT, 6},
    {KMOD_RCTRL | KMOD_RALT, 7},
};

std::vector<KeyCase> KeyCases() {
  std::vector<KeyCase> cases;
  // CSI keys with a final letter (F1..F4 are SS3 alone): alone and modified.
  const std::pair<SDL_Keycode, std::string> letters[] = {
      {SDLK_UP, "A"},  {SDLK_DOWN, "B"}, {SDLK_RIGHT, "C"}, {SDLK_LEFT, "D"}, {SDLK_HOME, "H"},
      {SDLK_END, "F"}, {SDLK_F1, "P"},   {SDLK_F2, "Q"},    {SDLK_F3, "R"},   {SDLK_F4, "S"},
  };
  for (const auto& [sym, final] : letters) {
    const bool ss3 = sym == SDLK_F1 || sym == SDLK_F2 || sym == SDLK_F3 || sym == SDLK_F4;
    cases.push_back({sym, KMOD_NONE, std::string(ss3 ? "\033O" : "\033[") + final});
    for (const Modifier& m : kModifiers)
      cases.push_back({sym, m.mod, "\033[1;" + std::to_string(m.parameter) + final});
  }
  const std::pair<SDL_Keycode, int> tildes[] = {
      {SDLK_INSERT, 2}, {SDLK_DELETE, 3}, {SDLK_PAGEUP, 5}, {SDLK_PAGEDOWN, 6},
      {SDLK_F5, 15},    {SDLK_F6, 17},    {SDLK_F7, 18},    {SDLK_F8, 19},
      {SDLK_F9, 20},    {SDLK_F10, 21},   {SDLK_F11, 23},   {SDLK_F12, 24},
  };
  for (const auto& [sym, number] : tildes) {
    cases.push_back({sym, KMOD_NONE, "\033[" + std::to_string(number) + "~"});
    for (const Modifier& m : kModifiers)
      cases.push_back(
          {sym, m.mod, "\033[" + std::to_string(number) + ";" + std::to_string(m.parameter) + "~"});
  }
  // The keypad without Num Lock is the editing keys printed on it.
  const std::pair<SDL_Keycode, std::string> keypad[] = {
      {SDLK_KP_8, "\033[A"},       {SDLK_KP_2, "\033[B"},  {SDLK_KP_6, "\033[C"},
      {SDLK_KP_4, "\033[D"},       {SDLK_KP_7, "\033[H"},  {SDLK_KP_1, "\033[F"},
      {SDLK_KP_9, "\033[5~"},      {SDLK_KP_3, "\033[6~"}, {SDLK_KP_0, "\033[2~"},
      {SDLK_KP_PERIOD, "\033[3~"}, {SDLK_KP_5, "\033[E"},
  };
  for (const auto& [sym, bytes] : keypad)
    cases.push_back({sym, KMOD_NONE, bytes});
  // Enter, Esc, Backspace, Tab, alone and with Alt and Shift.
  const KeyCase specials[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_RETURN, KMOD_LCTRL, "\n"},
      {SDLK_ESCAPE, KMOD_NONE, "\033"},
      {SDLK_BACKSPACE, KMOD_NONE, "\x7F"},
      {SDLK_BACKSPACE, KMOD_LALT, "\033\x7F"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, "\033[Z"},
      {SDLK_TAB, KMOD_LALT, "\033\t"},
      {SDLK_SPACE, KMOD_LCTRL, std::string(1, '\0')},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, "\033"},
      {SDLK_BACKSLASH, KMOD_LCTRL, "\x1C"},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, "\x1D"},
  };
  cases.insert(cases.end(), std::begin(specials), std::end(specials));
  // Alt with letters (either case), digits and punctuation; Ctrl with letters.
  for (char c = 'a'; c <= 'z'; ++c) {
    cases.push_back({c, KMOD_LALT, std::string("\033") + c});
    cases.push_back({c, KMOD_LALT | KMOD_LSHIFT, std::string("\033") + char(c - 'a' + 'A')});
    cases.push_back({c, KMOD_LCTRL, std::string(1, static_cast<char>(c - 'a' + 1))});
  }
  for (const char c : std::string("0123456789-=;'`\\,./]"))
    cases.push_back({c, KMOD_RALT, std::string("\033") + c});
  return cases;
}

TEST(WindowKeysTest, EveryKeyGivesThePcKeyTheTerminalHostGivesForIt) {
  for (const KeyCase& c : KeyCases()) {
    const std::vector<pc::PcKey> terminal = DecodeBytes(c.terminal);
    ASSERT_EQ(terminal.size(), 1u) << Describe(c);
    const SdlKeyResult window = PcKeyForSdlKey(c.sym, c.mod);
    EXPECT_EQ(window.key, terminal[0]) << Describe(c);
    EXPECT_TRUE(window.consumed) << Describe(c);
  }
}

TEST(WindowKeysTest, CharactersComeAsTextInTheTerminalsCodePage437Codes) {
  for (const std::string text : {"a", "Q", "7", " ", "~", "é", "Ü", "½", "€", "ab"}) {
    WindowKeyboard keyboard;
    std::vector<pc::PcKey> window;
    keyboard.Text(text, window);
    EXPECT_EQ(window, DecodeBytes(text)) << text;
  }
  EXPECT_EQ(PcKeyForSdlKey(SDLK_a, KMOD_NONE), (SdlKeyResult{std::nullopt, false}));
  EXPECT_EQ(PcKeyForSdlKey(SDLK_a, KMOD_LSHIFT), (SdlKeyResult{std::nullopt, false}));
  EXPECT_EQ(PcKeyForSdlKey(SDLK_q, KMOD_MODE), (SdlKeyResult{std::nullopt, false}))
      << "AltGr types its own characters (the @ of a German Q)";
  EXPECT_EQ(PcKeyForSdlKey(SDLK_KP_8, KMOD_NUM), (SdlKeyResult{std::nullopt, false}))
      << "with Num Lock the keypad types digits";
}

TEST(WindowKeysTest, AltEnterIsTheWindowsOwnFullScreenKey) {
  EXPECT_TRUE(IsFullScreenKey(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullScreenKey(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(IsFullScreenKey(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullScreenKey(SDLK_RETURN, KMOD_LALT | KMOD_LCTRL));
  EXPECT_FALSE(IsFullScreenKey(SDLK_x, KMOD_LALT));
}

SDL_KeyboardEvent Event(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod,
                        bool repeat = false) {
  SDL_KeyboardEvent event{};
  event.type = type;
  event.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.repeat = repeat ? 1 : 0;
  event.keysym = {scancode, sym, mod, 0};
  return event;
}

std::vector<int> ScanBytes() {
  std::vector<int> bytes;
  while (const auto byte = pc::TakeScanByte())
    bytes.push_back(*byte);
  return bytes;
}

class WindowKeyboardTest : public testing::Test {
 protected:
  void SetUp() override { pc::PowerOn(); }
  void TearDown() override { pc::ResetKeySwitches(); }
  WindowKeyboard keyboard_;
  std::vector<pc::PcKey> keys_;
};

TEST_F(WindowKeyboardTest, PressesAndReleasesAreMakeAndBreakCodes) {
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_NONE), keys_);
  keyboard_.Text("a", keys_);
  EXPECT_TRUE(pc::KeyHeld({0x1E, false}));
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_NONE));
  EXPECT_FALSE(pc::KeyHeld({0x1E, false}));
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE), keys_);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, true), keys_);
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE));
  EXPECT_EQ(keys_, (std::vector<pc::PcKey>{pc::PcKey::Char('a'), pc::PcKey::Extended(0x48),
                                           pc::PcKey::Extended(0x48)}));
  EXPECT_EQ(ScanBytes(), (std::vector<int>{0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0x48, 0xE0, 0xC8}))
      << "the repeat is the make code again";
}

TEST_F(WindowKeyboardTest, AltWithALetterIsOneKeyAndItsTextIsNotTyped) {
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), keys_);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_LALT), keys_);
  keyboard_.Text("x", keys_);
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE));
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_NONE), keys_);
  keyboard_.Text("x", keys_);
  EXPECT_EQ(keys_, (std::vector<pc::PcKey>{pc::PcKey::Extended(0x2D), pc::PcKey::Char('x')}));
  EXPECT_EQ(ScanBytes(), (std::vector<int>{0x38, 0x2D, 0xAD, 0xB8, 0x2D}));
}

TEST_F(WindowKeyboardTest, ShiftF3IsTheShiftedCodeWhileItsKeysAreTheirOwn) {
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT), keys_);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_F3, SDLK_F3, KMOD_RSHIFT), keys_);
  EXPECT_EQ(keys_, (std::vector<pc::PcKey>{pc::PcKey::Extended(0x56)}));
  EXPECT_EQ(ScanBytes(), (std::vector<int>{0x36, 0x3D}));
}

TEST_F(WindowKeyboardTest, LosingTheFocusReleasesWhatIsHeld) {
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE), keys_);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE), keys_);
  ScanBytes();
  keyboard_.ReleaseAll();
  EXPECT_FALSE(pc::KeyHeld({0x2C, false}));
  EXPECT_EQ(ScanBytes(), (std::vector<int>{0xAC, 0xE0, 0x9C}));
  keyboard_.ReleaseAll();
  EXPECT_TRUE(ScanBytes().empty());
}

TEST_F(WindowKeyboardTest, ATypedCharacterComesFromItsKeyAndEveryReleaseFollowsInOrder) {
  std::vector<WindowKeyEvent> events;
  const pc::KeySwitch z{0x2C, false}, x{0x2D, false}, up{0x48, true};
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE), events);
  keyboard_.Text("z", events);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_NONE), events);
  keyboard_.Text("x", events);
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, true), events);
  keyboard_.Text("z", events);
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE), events);
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE), events);  // not held
  keyboard_.KeyDown(Event(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE), events);
  keyboard_.KeyUp(Event(SDL_KEYUP, SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE), events);
  keyboard_.ReleaseAll(events);  // the focus lost with x and Up held
  const std::vector<WindowKeyEvent> expected = {
      {false, pc::PcKey::Char('z'), z, false},
      {false, pc::PcKey::Char('x'), x, false},
      {false, pc::PcKey::Char('z'), z, true},
      {true, {}, z, false},
      {false, pc::PcKey::Extended(0x48), up, false},
      {true, {}, x, false},
      {true, {}, up, false},
  };
  EXPECT_EQ(events, expected);
}

TEST(KeySwitchForTest, SetOneMakeCodesWithE0ForTheEnhancedKeys) {
  struct Case {
    SDL_Scancode scancode;
    std::optional<pc::KeySwitch> key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, pc::KeySwitch{0x01, false}},
      {SDL_SCANCODE_Q, pc::KeySwitch{0x10, false}},
      {SDL_SCANCODE_M, pc::KeySwitch{0x32, false}},
      {SDL_SCANCODE_0, pc::KeySwitch{0x0B, false}},
      {SDL_SCANCODE_F10, pc::KeySwitch{0x44, false}},
      {SDL_SCANCODE_F11, pc::KeySwitch{0x57, false}},
      {SDL_SCANCODE_HOME, pc::KeySwitch{0x47, true}},
      {SDL_SCANCODE_KP_7, pc::KeySwitch{0x47, false}},
      {SDL_SCANCODE_RCTRL, pc::KeySwitch{0x1D, true}},
      {SDL_SCANCODE_KP_DIVIDE, pc::KeySwitch{0x35, true}},
      {SDL_SCANCODE_PAUSE, std::nullopt},
      {SDL_SCANCODE_F13, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeySwitchFor(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

}  // namespace
}  // namespace host
