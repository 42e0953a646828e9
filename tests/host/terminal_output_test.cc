// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace host {
namespace {

constexpr int kRows = pc::kScreenRows;
constexpr int kColumns = pc::kScreenColumns;
using Cell = TerminalWriter::Cell;
using Cells = std::vector<Cell>;

std::string Format(const char* format, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// What xterm's terminfo entry gives, written out; bce and the scroll strings
// as asked.
TerminalStrings XtermStrings(ColourMode mode, bool bce = true, bool scrolls = true) {
  TerminalStrings s;
  s.mode = mode;
  s.cursor_address = [](int row, int column) { return Format("\033[%d;%dH", row + 1, column + 1); };
  for (int i = 0; i < kColumns; ++i) {
    s.column_address[static_cast<std::size_t>(i)] = Format("\033[%dG", i + 1);
    if (i > 0)
      s.cursor_right[static_cast<std::size_t>(i)] = i == 1 ? "\033[C" : Format("\033[%dC", i);
  }
  for (int i = 0; i < kRows; ++i)
    s.row_address[static_cast<std::size_t>(i)] = Format("\033[%dd", i + 1);
  if (mode != ColourMode::kMonochrome) {
    for (int c = 0; c < 16; ++c)
      s.foreground[static_cast<std::size_t>(c)] = Format(c < 8 ? "\033[3%dm" : "\033[9%dm", c % 8);
    for (int c = 0; c < 8; ++c)
      s.background[static_cast<std::size_t>(c)] = Format("\033[4%dm", c);
  }
  for (int set = 0; set < kAttributeSets; ++set) {
    std::string sgr = "\033[0";
    if (set & kAttributeBold) sgr += ";1";
    if (set & kAttributeDim) sgr += ";2";
    if (set & kAttributeBlink) sgr += ";5";
    if (set & kAttributeReverse) sgr += ";7";
    s.set_attributes[static_cast<std::size_t>(set)] = sgr + "m";
  }
  s.add_attribute = {"\033[1m", "\033[2m", "\033[5m", "\033[7m"};
  s.attributes_shown = 0x0F;
  s.clear = "\033[H\033[2J";
  s.clears_to_background = bce;
  if (scrolls) {
    s.scroll_region = [](int top, int bottom) {
      return Format("\033[%d;%dr", top + 1, bottom + 1);
    };
    for (int n = 1; n <= kMaxScroll; ++n) {
      s.scroll_up[static_cast<std::size_t>(n)] = n == 1 ? "\n" : Format("\033[%dS", n);
      s.scroll_down[static_cast<std::size_t>(n)] = n == 1 ? "\033M" : Format("\033[%dT", n);
    }
  }
  return s;
}

// A terminal that understands those strings: what it shows after the bytes.
class ModelTerminal {
 public:
  struct Shown {
    char32_t ch = U' ';
    Rendition rendition;
  };

  ModelTerminal(int lines, int columns, bool bce)
      : lines_(lines),
        columns_(columns),
        bce_(bce),
        bottom_(lines - 1),
        cells_(static_cast<std::size_t>(lines * columns)) {}

  const Shown& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool WrapPending() const { return wrap_; }
  bool WholeScrollRegion() const { return top_ == 0 && bottom_ == lines_ - 1; }

  void Feed(const std::string& bytes) {
    const std::u32string text = pc::DecodeUtf8(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      if (c == U'\n') {
        LineFeed();
      } else if (c == U'\033' && i + 1 < text.size() && text[i + 1] == U'M') {
        ++i;
        wrap_ = false;
        if (row_ == top_) {
          ScrollDown(1);
        } else if (row_ > 0) {
          --row_;
        }
      } else if (c == U'\033' && i + 1 < text.size() && text[i + 1] == U'[') {
        i += 2;
        std::vector<int> params(1, 0);
        for (; i < text.size() && ((text[i] >= U'0' && text[i] <= U'9') || text[i] == U';'); ++i) {
          if (text[i] == U';') {
            params.push_back(0);
          } else {
            params.back() = params.back() * 10 + static_cast<int>(text[i] - U'0');
          }
        }
        ASSERT_LT(i, text.size()) << "a sequence cut short";
        Control(text[i], params);
      } else {
        ASSERT_GE(c, U' ') << "a control character " << static_cast<int>(c);
        Print(c);
      }
    }
  }

 private:
  Shown Blank() const { return {U' ', {-1, bce_ ? rendition_.background : short{-1}, 0}}; }

  void Control(char32_t final, const std::vector<int>& p) {
    const int first = std::max(p[0], 1);
    wrap_ = false;
    switch (final) {
      case U'H':
        row_ = first - 1;
        column_ = std::max(p.size() > 1 ? p[1] : 1, 1) - 1;
        break;
      case U'G':
        column_ = first - 1;
        break;
      case U'd':
        row_ = first - 1;
        break;
      case U'C':
        column_ = std::min(columns_ - 1, column_ + first);
        break;
      case U'J':
        ASSERT_EQ(p[0], 2);
        for (Shown& cell : cells_)
          cell = Blank();
        break;
      case U'r':
        top_ = first - 1;
        bottom_ = std::max(p.size() > 1 ? p[1] : lines_, 1) - 1;
        row_ = column_ = 0;
        break;
      case U'S':
        ScrollUp(first);
        break;
      case U'T':
        ScrollDown(first);
        break;
      case U'm':
        for (const int code : p)
          Sgr(code);
        break;
      default:
        FAIL() << "unknown sequence ending " << static_cast<char>(final);
    }
  }

  void Sgr(int code) {
    Rendition& r = rendition_;
    if (code == 0) r = {};
    if (code == 1) r.attributes |= kAttributeBold;
    if (code == 2) r.attributes |= kAttributeDim;
    if (code == 5) r.attributes |= kAttributeBlink;
    if (code == 7) r.attributes |= kAttributeReverse;
    if (code >= 30 && code <= 37) r.foreground = static_cast<short>(code - 30);
    if (code >= 90 && code <= 97) r.foreground = static_cast<short>(code - 90 + 8);
    if (code >= 40 && code <= 47) r.background = static_cast<short>(code - 40);
  }

  // xterm's last-column rule: the cursor stays and the next character wraps.
  void Print(char32_t c) {
    if (wrap_) {
      column_ = 0;
      LineFeed();
    }
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = {c, rendition_};
    if (column_ == columns_ - 1) {
      wrap_ = true;
    } else {
      ++column_;
    }
  }

  void LineFeed() {
    wrap_ = false;
    if (row_ == bottom_) {
      ScrollUp(1);
    } else if (row_ < lines_ - 1) {
      ++row_;
    }
  }

  void ScrollUp(int n) {
    for (int row = top_; row <= bottom_; ++row) {
      for (int column = 0; column < columns_; ++column)
        Set(row, column, row + n <= bottom_ ? At(row + n, column) : Blank());
    }
  }
  void ScrollDown(int n) {
    for (int row = bottom_; row >= top_; --row) {
      for (int column = 0; column < columns_; ++column)
        Set(row, column, row - n >= top_ ? At(row - n, column) : Blank());
    }
  }
  void Set(int row, int column, Shown cell) {
    cells_[static_cast<std::size_t>(row * columns_ + column)] = cell;
  }

  int lines_, columns_;
  bool bce_;
  int top_ = 0, bottom_;
  std::vector<Shown> cells_;
  Rendition rendition_;
  int row_ = 0, column_ = 0;
  bool wrap_ = false;
};

Cells Blanks() {
  return Cells(static_cast<std::size_t>(kRows * kColumns));
}
Cell& At(Cells& cells, int row, int column) {
  return cells[static_cast<std::size_t>(row * kColumns + column)];
}

// A writer that has drawn a screen of blanks (and whatever `first` says).
class WriterTest : public testing::Test {
 protected:
  explicit WriterTest(TerminalStrings strings = XtermStrings(ColourMode::kColour16))
      : writer_(std::move(strings)) {
    writer_.Forget(kRows, kColumns);
    Send(cells_);
  }
  std::string Send(const Cells& cells, std::optional<TerminalWriter::Position> cursor = {}) {
    std::string out;
    writer_.Frame(cells, cursor, out);
    return out;
  }
  TerminalWriter writer_;
  Cells cells_ = Blanks();
};

TEST_F(WriterTest, SendsNothingForAnUnchangedScreen) {
  EXPECT_EQ(Send(cells_), "");
  EXPECT_EQ(Send(cells_, TerminalWriter::Position{0, 0}), "");  // the clear left it there
}

struct ChangeCase {
  const char* what;
  std::vector<std::pair<std::pair<int, int>, Cell>> before;  // (row, column), cell
  std::vector<std::pair<std::pair<int, int>, Cell>> after;
  std::string bytes;  // what the second frame sends
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.what;
}

class WriterChangeTest : public WriterTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(WriterChangeTest, SendsOnlyWhatChanged) {
  const ChangeCase& c = GetParam();
  for (const auto& [where, cell] : c.before)
    At(cells_, where.first, where.second) = cell;
  Send(cells_);
  for (const auto& [where, cell] : c.after)
    At(cells_, where.first, where.second) = cell;
  EXPECT_EQ(Send(cells_), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterChangeTest,
    testing::Values(
        ChangeCase{"a new foreground alone", {}, {{{4, 10}, {U'A', 0x0F}}}, "\033[5;11H\033[97mA"},
        ChangeCase{"a new background alone", {}, {{{4, 10}, {U'A', 0x17}}}, "\033[5;11H\033[44mA"},
        ChangeCase{"a character in the colours already set",
                   {{{4, 10}, {U'A', 0x1E}}},
                   {{{4, 11}, {U'B', 0x1E}}},
                   "B"},
        ChangeCase{"the cell between two changes rewritten, not skipped",
                   {{{4, 10}, {U'A', 0x1E}}, {{4, 11}, {U'x', 0x1E}}},
                   {{{4, 10}, {U'C', 0x1E}}, {{4, 12}, {U'D', 0x1E}}},
                   "\033[11GCxD"},
        ChangeCase{"a cell in other colours skipped",
                   {{{4, 11}, {U'x', 0x1E}}},
                   {{{4, 10}, {U'C', 0x07}}, {{4, 12}, {U'D', 0x07}}},
                   "\033[11G\033[37m\033[40mC\033[CD"},
        ChangeCase{"the same column on the next row",
                   {{{4, 10}, {U'A', 0x07}}},
                   {{{4, 10}, {U'B', 0x07}}, {{5, 11}, {U'C', 0x07}}},
                   "\033[11GB\033[6dC"},
        ChangeCase{"blink added on its own",
                   {{{4, 10}, {U'A', 0x0E}}},
                   {{{4, 10}, {U'A', 0x8E}}},
                   "\033[11G\033[5mA"},
        ChangeCase{"blink taken off resets both colours",
                   {{{4, 10}, {U'A', 0x8E}}},
                   {{{4, 10}, {U'A', 0x0E}}},
                   "\033[11G\033[0m\033[93m\033[40mA"},
        ChangeCase{"a blank that stays a blank in other colours is drawn",
                   {},
                   {{{0, 0}, {U' ', 0x17}}},
                   "\033[44m "}));

TEST_F(WriterTest, AddressesTheCursorAfterTheLastColumn) {
  At(cells_, 3, kColumns - 1) = {U'A', 0x07};
  At(cells_, 3, kColumns - 2) = {U'B', 0x07};
  EXPECT_EQ(Send(cells_, TerminalWriter::Position{3, 0}), "\033[4;79HBA\033[4;1H");
}

TEST_F(WriterTest, HandsTheTerminalBackWithoutAttributesAtTheTopLeft) {
  At(cells_, 10, 10) = {U'A', 0x9F};
  Send(cells_);
  std::string out;
  writer_.HandBack(out);
  EXPECT_EQ(out, "\033[0m\033[37m\033[40m\033[1;1H");
  // Curses may have drawn since: the next frame starts afresh.
  EXPECT_TRUE(Send(cells_).starts_with("\033[0m\033[37m\033[40m\033[H\033[2J"));
}

TEST(WriterFrameTest, ClearsFirstAndDrawsWhatTheClearDidNotLeave) {
  Cells cells = Blanks();
  At(cells, 0, 0) = {U'Q', 0x1F};
  {
    TerminalWriter writer(XtermStrings(ColourMode::kColour16, true));
    writer.Forget(kRows, kColumns);
    std::string out;
    writer.Frame(cells, std::nullopt, out);
    EXPECT_EQ(out, "\033[0m\033[37m\033[40m\033[H\033[2J\033[97m\033[44mQ");
  }
  {
    // Without bce the clear leaves the terminal's own colours: every cell.
    TerminalWriter writer(XtermStrings(ColourMode::kColour16, false));
    writer.Forget(kRows, kColumns);
    std::string out;
    writer.Frame(cells, std::nullopt, out);
    EXPECT_TRUE(
        out.starts_with("\033[0m\033[37m\033[40m\033[H\033[2J\033[97m\033[44mQ\033[37m\033[40m "))
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), kRows * kColumns - 1);
  }
}

TEST(WriterFrameTest, ShowsBrightColoursAsBoldWithEightColours) {
  TerminalWriter writer(XtermStrings(ColourMode::kColour8));
  writer.Forget(kRows, kColumns);
  Cells cells = Blanks();
  std::string out;
  writer.Frame(cells, std::nullopt, out);
  At(cells, 1, 0) = {U'A', 0x0F};
  At(cells, 1, 1) = {U'B', 0x07};
  out.clear();
  writer.Frame(cells, std::nullopt, out);
  EXPECT_EQ(out, "\033[2d\033[1mA\033[0m\033[37m\033[40mB");
}

TEST(WriterFrameTest, ShowsTheHighlightInReverseWithoutColours) {
  TerminalWriter writer(XtermStrings(ColourMode::kMonochrome));
  writer.Forget(kRows, kColumns);
  Cells cells = Blanks();
  At(cells, 1, 0) = {U'A', 0x30};
  At(cells, 1, 1) = {U'B', 0x1F};
  std::string out;
  writer.Frame(cells, std::nullopt, out);
  EXPECT_EQ(out, "\033[0m\033[H\033[2J\033[2d\033[7mA\033[0;1mB");
  // Attributes that look alike are alike: 17h shows as 07h does.
  At(cells, 1, 0) = {U'A', 0x17};
  out.clear();
  writer.Frame(cells, std::nullopt, out);
  At(cells, 1, 0) = {U'A', 0x07};
  out.clear();
  writer.Frame(cells, std::nullopt, out);
  EXPECT_EQ(out, "");
}

TEST(RenditionTest, LeavesOutWhatTheTerminalCannotShow) {
  TerminalStrings strings = XtermStrings(ColourMode::kColour8);
  EXPECT_EQ(RenditionFor(0x9E, strings), (Rendition{3, 4, kAttributeBold | kAttributeBlink}));
  strings.attributes_without_colour = kAttributeBlink;  // ncv
  EXPECT_EQ(RenditionFor(0x9E, strings), (Rendition{3, 4, kAttributeBold}));
  strings.attributes_shown = kAttributeBlink;
  EXPECT_EQ(RenditionFor(0x9E, strings), (Rendition{3, 4, 0}));

  TerminalStrings mono = XtermStrings(ColourMode::kMonochrome);
  EXPECT_EQ(RenditionFor(0x38, mono), (Rendition{-1, -1, kAttributeDim | kAttributeReverse}));
  mono.attributes_shown = kAttributeBold | kAttributeReverse;  // xterm-mono
  mono.attributes_without_colour = kAttributeReverse;          // no colours: does not apply
  EXPECT_EQ(RenditionFor(0x38, mono), (Rendition{-1, -1, kAttributeReverse}));
}

// The trace screen's left half scrolls a line while the right half stays.
Cells Lines(int first) {
  Cells cells = Blanks();
  for (int row = 4; row < 21; ++row) {
    const int line = first + row;
    for (int i = 0; i < 36; ++i)
      At(cells, row, i + 1) = {static_cast<char32_t>(U'A' + (line * 7 + i * 3) % 26), 0x0F};
    At(cells, row, 70) = {U'|', 0x08};
  }
  return cells;
}

TEST(WriterScrollTest, ScrollsRowsThatMovedWhenThatCostsLess) {
  for (const int shift : {-1, 1, -3}) {
    TerminalWriter scrolling(XtermStrings(ColourMode::kColour16));
    TerminalWriter drawing(XtermStrings(ColourMode::kColour16, true, false));
    std::string scrolled, drawn;
    for (TerminalWriter* writer : {&scrolling, &drawing}) {
      std::string& out = writer == &scrolling ? scrolled : drawn;
      writer->Forget(kRows, kColumns);
      writer->Frame(Lines(100), std::nullopt, out);
      out.clear();
      writer->Frame(Lines(100 - shift), std::nullopt, out);
    }
    EXPECT_NE(scrolled.find("\033[5;21r"), std::string::npos) << shift;
    EXPECT_LT(scrolled.size() * 2, drawn.size()) << shift;
  }
  // One changed row is drawn, not scrolled.
  TerminalWriter writer(XtermStrings(ColourMode::kColour16));
  writer.Forget(kRows, kColumns);
  std::string out;
  Cells cells = Lines(100);
  writer.Frame(cells, std::nullopt, out);
  At(cells, 8, 3) = {U'X', 0x0F};
  out.clear();
  writer.Frame(cells, std::nullopt, out);
  EXPECT_EQ(out, "\033[9;4H\033[97mX");
}

TEST(WithoutPaddingTest, TakesOutOnlyPadding) {
  const std::pair<const char*, const char*> cases[] = {
      {"\033[H\033[J$<50>", "\033[H\033[J"},
      {"\033[m\017$<2>", "\033[m\017"},
      {"$<5*/>\033[L", "\033[L"},
      {"\033[%i%p1%d;%p2%dH$<1.5>", "\033[%i%p1%d;%p2%dH"},
      {"$<>x", "$<>x"},
      {"a$<2", "a$<2"},
      {"$5", "$5"},
      {"", ""},
  };
  for (const auto& [raw, plain] : cases)
    EXPECT_EQ(WithoutPadding(raw), plain) << raw;
}

// Whatever came before, the terminal shows the screen asked for: random
// screens, changes, rows moved, resizes and hand-backs, in every colour mode,
// with and without bce, in the PC's size and larger.
struct ModelCase {
  ColourMode mode;
  bool bce;
  int lines, columns;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
  *os << "mode " << static_cast<int>(c.mode) << (c.bce ? " bce " : " ") << c.columns << "x"
      << c.lines;
}

class WriterModelTest : public testing::TestWithParam<ModelCase> {};

TEST_P(WriterModelTest, TheTerminalShowsTheScreenAfterEveryFrame) {
  const ModelCase& c = GetParam();
  const TerminalStrings strings = XtermStrings(c.mode, c.bce);
  TerminalWriter writer(strings);
  ModelTerminal terminal(c.lines, c.columns, c.bce);
  writer.Forget(c.lines, c.columns);
  std::mt19937 random(1234);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char32_t kChars[] = {U' ', U'A', U'z', U'│', U'█', U'▄', U'¹', U'-', U'é'};
  auto any_cell = [&] {
    return Cell{kChars[pick(9)], static_cast<std::uint8_t>(pick(4) == 0 ? 0x07 : pick(256))};
  };
  Cells cells = Blanks();
  for (int frame = 0; frame < 400; ++frame) {
    switch (pick(6)) {
      case 0:  // a few cells
        for (int i = pick(20); i >= 0; --i)
          At(cells, pick(kRows), pick(kColumns)) = any_cell();
        break;
      case 1: {  // rows moved, in part of the width or all of it, new ones in
        const int top = pick(kRows - 2);
        const int bottom = top + 1 + pick(kRows - top - 1);
        const int shift = (1 + pick(3)) * (pick(2) ? 1 : -1);
        const int width = pick(2) ? kColumns : 40;
        const Cells before = cells;
        for (int row = top; row <= bottom; ++row) {
          for (int column = 0; column < width; ++column) {
            const int from = row - shift;
            At(cells, row, column) =
                from >= top && from <= bottom
                    ? before[static_cast<std::size_t>(from * kColumns + column)]
                    : any_cell();
          }
        }
        break;
      }
      case 2:  // all new
        for (Cell& cell : cells)
          cell = any_cell();
        break;
      case 3: {  // a hand-back to curses, or a resize
        std::string out;
        writer.HandBack(out);
        terminal.Feed(out);
        ASSERT_EQ(terminal.Row(), 0);
        ASSERT_EQ(terminal.Column(), 0);
        writer.Forget(c.lines, c.columns);
        break;
      }
      default:  // a row's colours
        for (int column = 0; column < kColumns; ++column)
          At(cells, frame % kRows, column).attribute = static_cast<std::uint8_t>(frame);
        break;
    }
    std::optional<TerminalWriter::Position> cursor;
    if (pick(2)) cursor = TerminalWriter::Position{pick(kRows), pick(kColumns)};
    std::string out;
    writer.Frame(cells, cursor, out);
    terminal.Feed(out);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(terminal.WholeScrollRegion()) << "frame " << frame;

    const Rendition blank = RenditionFor(0x07, strings);
    for (int row = 0; row < c.lines; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        const ModelTerminal::Shown& shown = terminal.At(row, column);
        if (row >= kRows || column >= kColumns) {
          ASSERT_EQ(shown.ch, U' ') << row << " " << column;
          ASSERT_EQ(shown.rendition.background, blank.background) << row << " " << column;
          continue;
        }
        const Cell& cell = At(cells, row, column);
        const Rendition wanted = RenditionFor(cell.attribute, strings);
        // A 07h blank that a clear or a scroll left shows the terminal's
        // foreground, which on a blank nobody sees.
        const bool cleared_blank = cell.ch == U' ' && wanted == blank &&
                                   shown.rendition == Rendition{-1, blank.background, 0};
        ASSERT_EQ(shown.ch, cell.ch) << "frame " << frame << " at " << row << "," << column;
        if (!cleared_blank) {
          ASSERT_EQ(shown.rendition, wanted) << "frame " << frame << " at " << row << "," << column;
        }
      }
    }
    if (cursor) {
      ASSERT_EQ(terminal.Row(), cursor->row) << "frame " << frame;
      ASSERT_EQ(terminal.Column(), cursor->column) << "frame " << frame;
      ASSERT_FALSE(terminal.WrapPending()) << "frame " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterModelTest,
                         testing::Values(ModelCase{ColourMode::kColour16, true, 25, 80},
                                         ModelCase{ColourMode::kColour16, false, 25, 80},
                                         ModelCase{ColourMode::kColour8, true, 25, 80},
                                         ModelCase{ColourMode::kColour8, false, 30, 100},
                                         ModelCase{ColourMode::kMonochrome, false, 25, 80},
                                         ModelCase{ColourMode::kColour16, true, 30, 100},
                                         ModelCase{ColourMode::kColour16, false, 30, 100}));

}  // namespace
}  // namespace host
