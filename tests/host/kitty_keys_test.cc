// SPDX-License-Identifier: GPL-2.0-or-later
// The kitty keyboard protocol's key events through the key decoder: the
// PC key of each press, the key that typed it, its repeats and releases,
// the answer to the query; and what the legacy forms still give.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/key_decoder.h"
#include "platform/pc_keys.h"

namespace host {
namespace {

using K = DecodedKey::Kind;

// A compact reading of the events: "z@2C" a press of 'z' by key 2Ch,
// "z@2C+" a repeat, "^2C" a release, "Up@E048", "?27" flags; "F1" named.
std::string Read(const std::vector<DecodedKey>& events) {
  std::string out;
  auto hex = [](pc::KeySwitch k) {
    static const char* digits = "0123456789ABCDEF";
    std::string h = k.extended ? "E0" : "";
    h += digits[k.code >> 4];
    h += digits[k.code & 15];
    return h;
  };
  for (const DecodedKey& e : events) {
    if (!out.empty()) out += ' ';
    switch (e.kind) {
      case K::kPress:
        out += pc::KeyName(e.key);
        if (e.from.code != 0) out += "@" + hex(e.from);
        if (e.repeat) out += "+";
        break;
      case K::kRelease:
        out += "^" + hex(e.from);
        break;
      case K::kKeyboardFlags:
        out += "?" + std::to_string(e.flags);
        break;
    }
  }
  return out.empty() ? "(nothing)" : out;
}

struct Case {
  std::string_view bytes;
  std::string events;
};

TEST(KittyKeys, KeyEventsGiveTheirPcKeysAndTheirKeys) {
  const Case cases[] = {
      // Typing keys: press, repeat, release; the text a press types.
      {"\x1b[122u", "z@2C"},
      {"\x1b[122;1:2u", "z@2C+"},
      {"\x1b[122;1:3u", "^2C"},
      {"\x1b[122;2;90u", "Z@2C"},  // Shift: the text
      {"\x1b[122;2u", "Z@2C"},     // Shift without text
      {"\x1b[49;2;33u", "!@02"},
      {"\x1b[50u\x1b[50;1:3u", "2@03 ^03"},
      {"\x1b[113;;113u", "q@10"},  // an empty modifier field
      {"\x1b[233;;233u", "\x82"},  // é: its code page 437 code, and no key of a US keyboard
      {"\x1b[97;1:3u\x1b[97:65;2:3u", "^1E ^1E"},  // releases carry no text; alternates
      // Ctrl and Alt: the control code, the Alt scan code.
      {"\x1b[122;5u", "Ctrl-Z@2C"},
      {"\x1b[121;5u", "Ctrl-Y@15"},
      {"\x1b[101;5u", "Ctrl-E@12"},
      {"\x1b[120;3u", "Alt-X@2D"},
      {"\x1b[99;3u\x1b[99;3:3u", "Alt-C@2E ^2E"},
      // Keys with control codes of their own.
      {"\x1b[27u", "Esc@01"},
      {"\x1b[13u\x1b[13;1:3u", "Enter@1C ^1C"},
      {"\x1b[9u", "Tab@0F"},
      {"\x1b[9;2u", "Scan-15@0F"},  // Shift-Tab
      {"\x1b[127u", "Backspace@0E"},
      {"\x1b[32;;32u", "Space@39"},
      // The cursor block and the function keys, with event types.
      {"\x1b[A\x1b[1;1:2A\x1b[1;1:3A", "Up Up@E048+ ^E048"},
      {"\x1b[1;3:3D", "^E04B"},
      {"\x1b[3~\x1b[3;1:3~", "Del ^E053"},
      {"\x1b[5;1:1~", "PgUp@E049"},
      {"\x1b[P\x1b[1;1:3P", "F1 ^3B"},
      {"\x1b[13~\x1b[13;1:3~", "F3 ^3D"},
      {"\x1b[17;2:1~", "#F6@40"},
      {"\x1b[24;1:3~", "^58"},
      // The keypad: its text with Num Lock, its editing key without.
      {"\x1b[57399;;48u\x1b[57399;1:3u", "0@52 ^52"},
      {"\x1b[57417u", "Left@4B"},
      {"\x1b[57414u", "Enter@E01C"},
      // Keys the PC lacks: modifiers alone, Caps Lock, F13.
      {"\x1b[57441u\x1b[57441;2:3u\x1b[57358u\x1b[57376u", "(nothing)"},
      // The answer to the query, and malformed forms.
      {"\x1b[?0u", "?0"},
      {"\x1b[?27u", "?27"},
      {"\x1b[?u\x1b[?1;2u\x1b[1:2:3:4:5u\x1b[9999999u\x1b[u", "(nothing)"},
      {"\x1b[5;1:3Z\x1b[99;1:3~", "(nothing)"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char ch : c.bytes)
      shown += ch == 0x1B ? std::string("ESC") : std::string(1, ch);
    EXPECT_EQ(Read(DecodeEvents(c.bytes)), c.events) << shown;
  }
}

TEST(KittyKeys, TheLegacyFormsAndTheirKeysAreAsBefore) {
  const Case cases[] = {
      {"z", "z"},      {"\x1b[1;2A", "Up"},         {"\x1b[17;2~", "#F6"}, {"\x1bx", "Alt-X"},
      {"\x1b", "Esc"}, {"\x1b[?1;2c", "(nothing)"},  // a device attributes answer is no key
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read(DecodeEvents(c.bytes)), c.events);
  // The PC keys alone, as DecodeBytes gives them, drop the releases.
  EXPECT_EQ(DecodeBytes("\x1b[122u\x1b[122;1:3u\x1b[?0u"),
            std::vector<pc::PcKey>{pc::PcKey::Char('z')});
}

TEST(KittyKeys, AnEventCutInTwoIsTakenWhole) {
  KeyDecoder decoder;
  std::vector<DecodedKey> events;
  for (const char c : std::string_view("\x1b[122;1:"))
    decoder.Feed(TermInput::Char(static_cast<unsigned char>(c)), events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.Pending());
  for (const char c : std::string_view("3u"))
    decoder.Feed(TermInput::Char(static_cast<unsigned char>(c)), events);
  EXPECT_EQ(Read(events), "^2C");
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
}  // namespace host
