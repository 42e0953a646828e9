// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_keys.h"

namespace host {
namespace {

using Layout = FunctionKeyLayout;
using Kind = TermKey::Kind;

pc::PcKey Named(std::string_view name) {
  const std::optional<pc::PcKey> key = pc::KeyFromName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return key.value_or(pc::PcKey{});
}
pc::PcKey Ext(std::uint8_t scan) {
  return pc::PcKey::Extended(scan);
}
pc::PcKey Chr(std::uint8_t c) {
  return pc::PcKey::Char(c);
}

std::string Names(const std::vector<pc::PcKey>& keys) {
  std::string out;
  for (const pc::PcKey key : keys) {
    if (!out.empty()) out += ' ';
    out += pc::KeyName(key);
  }
  return out.empty() ? "(nothing)" : out;
}

struct BytesCase {
  std::string_view bytes;
  std::vector<pc::PcKey> keys;
  Layout layout = Layout::kXterm;
};

// Test names show the bytes, escaped.
void PrintTo(const BytesCase& c, std::ostream* os) {
  for (const char ch : c.bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0x1B) {
      *os << "ESC";
    } else if (byte > 0x20 && byte < 0x7F) {
      *os << ch;
    } else {
      *os << "\\x" << std::hex << int{byte} << std::dec;
    }
  }
}

class DecodeBytesTest : public testing::TestWithParam<BytesCase> {};

TEST_P(DecodeBytesTest, GivesThePcKeys) {
  const BytesCase& c = GetParam();
  EXPECT_EQ(Names(DecodeBytes(c.bytes, c.layout)), Names(c.keys));
  EXPECT_EQ(DecodeBytes(c.bytes, c.layout), c.keys);
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    TypedCharacters, DecodeBytesTest,
    testing::Values(
        BytesCase{"a", {Chr('a')}}, BytesCase{"Z", {Chr('Z')}},
        BytesCase{"[]<>.+=-",
                  {Chr('['), Chr(']'), Chr('<'), Chr('>'), Chr('.'), Chr('+'), Chr('='), Chr('-')}},
        BytesCase{"\r", {Chr(13)}}, BytesCase{"\n", {Chr(10)}}, BytesCase{"\t", {Chr(9)}},
        BytesCase{"\x7f", {Chr(8)}},  // Backspace as terminals send it
        BytesCase{"\b", {Chr(8)}},
        BytesCase{"\x01\x03\x11\x13\x1a", {Chr(1), Chr(3), Chr(17), Chr(19), Chr(26)}},
        BytesCase{"\0"sv, {Ext(0x03)}},  // Ctrl-Space, the PC's Ctrl-2
        BytesCase{"é", {Chr(0x82)}}, BytesCase{"½ß", {Chr(0xAB), Chr(0xE1)}},
        BytesCase{"☺", {}},       // the picture of code 1 must not type Ctrl-A
        BytesCase{"€", {}},       // no code in code page 437
        BytesCase{"\xff", {}}));  // not UTF-8

INSTANTIATE_TEST_SUITE_P(
    EscAndAlt, DecodeBytesTest,
    testing::Values(BytesCase{"\x1b", {Chr(27)}}, BytesCase{"\x1b\x1b", {Chr(27), Chr(27)}},
                    BytesCase{"\x1bx", {Ext(0x2D)}},  // Alt-X
                    BytesCase{"\x1bX", {Ext(0x2D)}},
                    BytesCase{"\x1b"
                              "b",
                              {Ext(0x30)}},
                    BytesCase{"\x1b"
                              "e",
                              {Ext(0x12)}},
                    BytesCase{"\x1bl", {Ext(0x26)}}, BytesCase{"\x1bt", {Ext(0x14)}},
                    BytesCase{"\x1bu", {Ext(0x16)}},
                    BytesCase{"\x1b"
                              "c",
                              {Ext(0x2E)}},
                    BytesCase{"\x1bp", {Ext(0x19)}}, BytesCase{"\x1bo", {Ext(0x18)}},
                    BytesCase{"\x1bz", {Ext(0x2C)}},
                    BytesCase{"\x1b"
                              "1",
                              {Ext(0x78)}},
                    BytesCase{"\x1b"
                              "5",
                              {Ext(0x7C)}},
                    BytesCase{"\x1b"
                              "9",
                              {Ext(0x80)}},
                    BytesCase{"\x1b"
                              "0",
                              {Ext(0x81)}},
                    BytesCase{"\x1b%", {Ext(0x7C)}},           // Alt-Shift-5 is the same key
                    BytesCase{"\x1b[", {Ext(0x1A)}},           // Alt-[ alone
                    BytesCase{"\x1bO", {Ext(0x18)}},           // Alt-Shift-O alone
                    BytesCase{"\x1b\x7f", {Ext(0x0E)}},        // Alt-Backspace
                    BytesCase{"\x1b\r", {Ext(0x1C)}},          // Alt-Enter
                    BytesCase{"\x1b\x01", {Chr(27), Chr(1)}},  // Esc, then Ctrl-A
                    BytesCase{"\x1b"
                              "é",
                              {Chr(27), Chr(0x82)}},
                    BytesCase{"a\x1bxb", {Chr('a'), Ext(0x2D), Chr('b')}},
                    BytesCase{"\x1b[\r", {Ext(0x1A), Chr(13)}}));

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, DecodeBytesTest,
    testing::Values(BytesCase{"\x1bOP", {Named("F1")}}, BytesCase{"\x1bOQ", {Named("F2")}},
                    BytesCase{"\x1bOR", {Named("F3")}}, BytesCase{"\x1bOS", {Named("F4")}},
                    BytesCase{"\x1b[15~", {Named("F5")}}, BytesCase{"\x1b[17~", {Named("F6")}},
                    BytesCase{"\x1b[18~\x1b[19~\x1b[20~", {Named("F7"), Named("F8"), Named("F9")}},
                    BytesCase{"\x1b[21~", {Ext(0x44)}},                         // F10
                    BytesCase{"\x1b[11~\x1b[12~", {Named("F1"), Named("F2")}},  // rxvt
                    BytesCase{"\x1b[23~\x1b[24~", {Ext(0x85), Ext(0x86)}},      // F11, F12
                    BytesCase{"\x1b[1;2P", {Ext(0x54)}},                        // Shift-F1
                    BytesCase{"\x1b[1;2R", {Ext(0x56)}},                        // Shift-F3
                    BytesCase{"\x1bO2R", {Ext(0x56)}},       // Shift-F3, older xterm
                    BytesCase{"\x1b[17;2~", {Ext(0x59)}},    // Shift-F6
                    BytesCase{"\x1b[21;2~", {Ext(0x5D)}},    // Shift-F10
                    BytesCase{"\x1b[1;5P", {Ext(0x5E)}},     // Ctrl-F1
                    BytesCase{"\x1b[1;3P", {Ext(0x68)}},     // Alt-F1
                    BytesCase{"\x1b[24;2~", {Ext(0x88)}}));  // Shift-F12

INSTANTIATE_TEST_SUITE_P(
    LinuxConsole, DecodeBytesTest,
    testing::Values(BytesCase{"\x1b[[A", {Named("F1")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[[C", {Named("F3")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[[E", {Named("F5")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[17~", {Named("F6")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[23~", {Named("#F1")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[24~", {Named("#F2")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[25~", {Named("#F3")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[29~", {Named("#F6")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[34~", {Named("#F10")}, Layout::kShiftedFromF11},
                    BytesCase{"\x1b[[Ax", {Named("F1"), Chr('x')}, Layout::kShiftedFromF11}));

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, DecodeBytesTest,
    testing::Values(
        BytesCase{"\x1b[A\x1b[B\x1b[C\x1b[D",
                  {Named("Up"), Named("Down"), Named("Right"), Named("Left")}},
        BytesCase{"\x1bOA\x1bOB\x1bOC\x1bOD",
                  {Named("Up"), Named("Down"), Named("Right"), Named("Left")}},
        BytesCase{"\x1b[H\x1b[F", {Named("Home"), Named("End")}},
        BytesCase{"\x1bOH\x1bOF", {Named("Home"), Named("End")}},
        BytesCase{"\x1b[1~\x1b[4~", {Named("Home"), Named("End")}},
        BytesCase{"\x1b[7~\x1b[8~", {Named("Home"), Named("End")}},
        BytesCase{"\x1b[2~\x1b[3~", {Named("Ins"), Named("Del")}},
        BytesCase{"\x1b[5~\x1b[6~", {Named("PgUp"), Named("PgDn")}},
        BytesCase{"\x1b[1;2A", {Named("Up")}},                    // Shift changes nothing on the PC
        BytesCase{"\x1b[1;5D\x1b[1;5C", {Ext(0x73), Ext(0x74)}},  // Ctrl-Left, Ctrl-Right
        BytesCase{"\x1b[1;3A", {Ext(0x98)}},                      // Alt-Up
        BytesCase{"\x1b[5;5~\x1b[6;5~", {Ext(0x84), Ext(0x76)}},  // Ctrl-PgUp, Ctrl-PgDn
        BytesCase{"\x1b[Z", {Ext(0x0F)}},                         // Shift-Tab
        BytesCase{"\x1bOk\x1bOm\x1bOj\x1bOo", {Chr('+'), Chr('-'), Chr('*'), Chr('/')}},
        BytesCase{"\x1bOp\x1bOy\x1bOM", {Chr('0'), Chr('9'), Chr(13)}}));

INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeBytesTest,
    testing::Values(BytesCase{"\x1b[99~", {}},
                    BytesCase{"\x1b[?1;2c", {}},     // a device attribute report
                    BytesCase{"\x1b[<0;10;5M", {}},  // a mouse report
                    BytesCase{"\x1b[1;2", {}},       // cut short: dropped, never typed
                    BytesCase{"\x1b[1;2\ra", {Chr(13), Chr('a')}}, BytesCase{"\x1b[1;2;3;4A", {}},
                    BytesCase{"\x1b[12345678901234567890123456789012345678901234567890~a",
                              {Chr('a')}},
                    BytesCase{"\x1b[[Z", {}}, BytesCase{"\x1bO[", {}}));

// What ncurses hands over: characters, and keys terminfo decoded.
struct BurstCase {
  std::string name;
  std::vector<TermInput> inputs;
  std::vector<pc::PcKey> keys;
  Layout layout = Layout::kXterm;
};

TermInput F(int n) {
  return TermInput::Key({Kind::kFunction, static_cast<std::uint8_t>(n), 0});
}
TermInput K(Kind kind) {
  return TermInput::Key({kind, 0, 0});
}
TermInput C(char32_t c) {
  return TermInput::Char(c);
}

void PrintTo(const BurstCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeBurstTest : public testing::TestWithParam<BurstCase> {};

TEST_P(DecodeBurstTest, GivesThePcKeys) {
  const BurstCase& c = GetParam();
  EXPECT_EQ(Names(DecodeBurst(c.inputs, c.layout)), Names(c.keys)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    TerminfoKeys, DecodeBurstTest,
    testing::Values(
        BurstCase{"xterm F15 is Shift-F3", {F(15)}, {Ext(0x56)}},
        BurstCase{"xterm F18 is Shift-F6", {F(18)}, {Ext(0x59)}},
        BurstCase{"xterm F13 is Shift-F1", {F(13)}, {Ext(0x54)}},
        BurstCase{"xterm F25 is Ctrl-F1", {F(25)}, {Ext(0x5E)}},
        BurstCase{"xterm F49 is Alt-F1", {F(49)}, {Ext(0x68)}},
        BurstCase{"xterm F12 is F12", {F(12)}, {Ext(0x86)}},
        BurstCase{"Linux F11 is Shift-F1", {F(11)}, {Ext(0x54)}, Layout::kShiftedFromF11},
        BurstCase{"Linux F15 is Shift-F5", {F(15)}, {Ext(0x58)}, Layout::kShiftedFromF11},
        BurstCase{"Linux F20 is Shift-F10", {F(20)}, {Ext(0x5D)}, Layout::kShiftedFromF11},
        BurstCase{"Linux has no F21", {F(21)}, {}, Layout::kShiftedFromF11},
        BurstCase{"xterm F63 is Alt-Shift-F3", {F(63)}, {Ext(0x6A)}},
        BurstCase{"F64 does not exist", {F(64)}, {}},
        BurstCase{"Backspace Enter BackTab",
                  {K(Kind::kBackspace), K(Kind::kEnter), K(Kind::kBackTab)},
                  {Chr(8), Chr(13), Ext(0x0F)}},
        BurstCase{"Esc alone", {C(27)}, {Chr(27)}},
        BurstCase{"ESC then x is Alt-X", {C(27), C('x')}, {Ext(0x2D)}},
        BurstCase{"ESC then a decoded key is Alt", {C(27), K(Kind::kUp)}, {Ext(0x98)}},
        BurstCase{
            "a decoded key ends a partial sequence", {C(27), C('['), C('1'), F(1)}, {Named("F1")}},
        BurstCase{"keypad plus", {TermInput::Key({Kind::kKeypad, '+', 0})}, {Chr('+')}}));

TEST(KeyDecoderTest, WaitsForNothingMoreAfterAPrefixThatNcursesAlreadyTimed) {
  KeyDecoder decoder;
  std::vector<pc::PcKey> keys;
  decoder.Feed(C(27), keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.PendingTimeout().count(), 0);
  decoder.Feed(C('['), keys);
  EXPECT_EQ(decoder.PendingTimeout().count(), 0);
  decoder.Feed(C('1'), keys);
  EXPECT_GT(decoder.PendingTimeout().count(), 0);  // a sequence cut in two: its tail is due
  EXPECT_LE(decoder.PendingTimeout().count(), 50);
  EXPECT_TRUE(keys.empty());
  decoder.Feed(C('~'), keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, std::vector<pc::PcKey>{Named("Home")});
}

TEST(KeyDecoderTest, DecidesALoneEscOnlyAtTheFlush) {
  KeyDecoder decoder;
  std::vector<pc::PcKey> keys;
  decoder.Feed(C(27), keys);
  EXPECT_TRUE(keys.empty());
  decoder.Flush(keys);
  EXPECT_EQ(keys, std::vector<pc::PcKey>{Chr(27)});
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed(C('x'), keys);  // after the flush, x is only x
  EXPECT_EQ(keys.back(), Chr('x'));
}

}  // namespace
}  // namespace host
