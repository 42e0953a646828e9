// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/song_source.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/cell_names.h"
#include "platform/trim_right.h"

namespace demo {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr int kBarLines = 16;
constexpr std::size_t kMaxTextLength = 40;

struct Cell {
  std::uint8_t note = kNoteEmpty;
  std::uint8_t command = 0;
};
using Run = std::vector<Cell>;

// A fault of the source; line 0 takes the line being read, kNoLine names none.
constexpr int kNoLine = -1;

struct Fault {
  std::string what;
  int line = 0;
};

[[noreturn]] void Fail(std::string what, int line = 0) {
  throw Fault{std::move(what), line};
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A decimal number in lo..hi, of at most three digits.
std::optional<int> Number(std::string_view word, int lo, int hi) {
  if (word.empty() || word.size() > 3) return std::nullopt;
  int n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// The editor's names: notes 1..96 and "OFF".
std::optional<std::uint8_t> NoteNamed(std::string_view name) {
  for (int v = kFirstNote; v <= kNoteOff; ++v) {
    if (v > kLastNote && v < kNoteOff) continue;
    if (NoteName(static_cast<std::uint8_t>(v)) == name) return static_cast<std::uint8_t>(v);
  }
  return std::nullopt;
}

// "U01".."U15", "D01".."D15", "I00".."I31", "V00".."V63".
std::optional<std::uint8_t> CommandNamed(std::string_view name) {
  if (name == "???") return std::nullopt;
  for (int v = 1; v <= kLastVolumeCommand; ++v) {
    if (CommandName(static_cast<std::uint8_t>(v)) == name) return static_cast<std::uint8_t>(v);
  }
  return std::nullopt;
}

bool IsNote(std::uint8_t note) {
  return note >= kFirstNote && note <= kLastNote;
}

// The words of one line; a word that starts with '#' ends it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {}

  std::string_view Word() {
    SkipBlanks();
    if (rest_.empty() || rest_.front() == '#') {
      rest_ = {};
      return {};
    }
    const std::size_t end = std::min(rest_.find_first_of(kBlanks), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

  // A text in double quotes: printable ASCII, at most `limit` characters.
  std::string_view Quoted(std::string_view what, std::size_t limit) {
    SkipBlanks();
    if (rest_.empty() || rest_.front() != '"') Fail(std::string(what) + " needs a \"text\"");
    const std::size_t close = rest_.find('"', 1);
    if (close == std::string_view::npos) Fail(std::string(what) + " needs its closing '\"'");
    const std::string_view text = rest_.substr(1, close - 1);
    rest_.remove_prefix(close + 1);
    for (const char c : text) {
      if (c < 0x20 || c > 0x7E) Fail(std::string(what) + " has a control or non-ASCII character");
    }
    if (text.size() > limit) {
      Fail(std::string(what) + " has " + std::to_string(text.size()) + " characters; at most " +
           std::to_string(limit));
    }
    return text;
  }

  void ExpectEnd() {
    const std::string_view extra = Word();
    if (!extra.empty()) Fail("unexpected " + Quote(extra) + " at the end of the line");
  }

 private:
  void SkipBlanks() {
    const std::size_t start = rest_.find_first_not_of(kBlanks);
    rest_.remove_prefix(start == std::string_view::npos ? rest_.size() : start);
  }
  std::string_view rest_;
};

class Reader {
 public:
  explicit Reader(std::span<const VoiceRecord> bank) : bank_(bank), song_(NewSongImage()) {}

  void Line(std::string_view text) {
    ++line_;
    LineCursor words(text);
    const std::string_view keyword = words.Word();
    if (keyword.empty()) return;
    if (keyword == "song") return Text(words, "the song's name", song_->name, name_given_);
    if (keyword == "composer") return Text(words, "the composer", song_->composer, composer_given_);
    if (keyword == "speed") return Speed(words);
    if (keyword == "voice") return Voice(words);
    if (keyword == "phrase") return Phrase(words);
    if (keyword == "pattern") return Pattern(words);
    if (const std::optional<int> c = Number(keyword, 1, kChannelCount)) return Channel(words, *c);
    Fail("unknown statement " + Quote(keyword) +
         "; a line is song, composer, speed, voice, phrase, pattern or a channel 1..9");
  }

  std::unique_ptr<SongImage> Finish() {
    EndPattern();
    if (patterns_ == 0) Fail("the song has no pattern", kNoLine);
    const int last = patterns_ - 1;
    bool holds_something = false;
    for (int l = 0; l < kLinesPerPattern; ++l) {
      for (int c = 1; c <= kChannelCount; ++c)
        holds_something |= song_->NoteAt(last, l, c) != 0 || song_->CommandAt(last, l, c) != 0;
    }
    if (!holds_something) {
      Fail("pattern " + std::to_string(last) +
               " is empty: the file ends with the last cell, so the song would be shorter",
           pattern_line_);
    }
    song_->length = static_cast<std::uint8_t>(patterns_);
    return std::move(song_);
  }

  int line() const { return line_; }

 private:
  void Text(LineCursor& words, std::string_view what, pc::PString<40>& out, bool& given) {
    if (given) Fail(std::string(what) + " is given twice");
    given = true;
    // The file keeps a text without its trailing blanks.
    out = TrimRight(words.Quoted(what, kMaxTextLength));
    words.ExpectEnd();
  }

  void Speed(LineCursor& words) {
    if (speed_given_) Fail("the speed is given twice");
    speed_given_ = true;
    const std::string_view word = words.Word();
    const std::optional<int> speed = Number(word, 1, 99);
    if (!speed) Fail("the speed is 1..99, not " + Quote(word));
    song_->speed = static_cast<std::uint8_t>(*speed);
    words.ExpectEnd();
  }

  void Voice(LineCursor& words) {
    const std::string_view word = words.Word();
    const std::optional<int> slot = Number(word, 0, kSongVoiceCount - 1);
    if (!slot) Fail("a song voice is 00..31, not " + Quote(word));
    const auto s = static_cast<std::size_t>(*slot);
    if (voice_lines_[s] != 0) {
      Fail("song voice " + TwoDigits(*slot) + " is already given on line " +
           std::to_string(voice_lines_[s]));
    }
    const std::string_view name =
        words.Quoted("the bank voice's name", decltype(VoiceRecord::name)::Capacity());
    words.ExpectEnd();
    for (const VoiceRecord& voice : bank_) {
      if (TrimRight(voice.name.view()) == name) {
        song_->voices[s] = voice;
        voice_lines_[s] = line_;
        return;
      }
    }
    Fail("the bank has no voice named " + Quote(name));
  }

  void Phrase(LineCursor& words) {
    const std::string_view name = words.Word();
    if (name.empty()) Fail("a phrase needs a name");
    for (const char c : name) {
      const bool word_char =
          (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!word_char) Fail("a phrase's name is letters, digits and '_', not " + Quote(name));
    }
    if (const auto seen = phrases_.find(name); seen != phrases_.end()) {
      Fail("phrase " + Quote(name) + " is already given on line " +
           std::to_string(seen->second.line));
    }
    Run run;
    Cells(words, 0, run);
    if (run.empty()) Fail("phrase " + Quote(name) + " has no cells");
    phrases_.emplace(std::string(name), PhraseDef{std::move(run), line_});
  }

  void Pattern(LineCursor& words) {
    EndPattern();
    const std::string_view word = words.Word();
    const std::optional<int> number = Number(word, 0, kPatternCount - 1);
    if (!number || *number != patterns_) {
      Fail(patterns_ == kPatternCount
               ? std::string("a song has at most 64 patterns")
               : "the next pattern is " + std::to_string(patterns_) + ", not " + Quote(word));
    }
    ++patterns_;
    pattern_line_ = line_;
    // The rest of the line is the pattern's label, for the reader only.
  }

  void Channel(LineCursor& words, int c) {
    if (patterns_ == 0) Fail("a channel line before the first pattern line");
    ChannelFill& fill = fill_[static_cast<std::size_t>(c)];
    Run run;
    Cells(words, fill.lines, run);
    if (fill.lines + static_cast<int>(run.size()) > kLinesPerPattern) {
      Fail("channel " + std::to_string(c) + " runs past the pattern's 64 lines (it holds " +
           std::to_string(fill.lines + static_cast<int>(run.size())) + ")");
    }
    const int p = patterns_ - 1;
    for (const Cell& cell : run) {
      if (cell.command >= kFirstVoiceCommand && cell.command < kFirstVolumeCommand) {
        const int voice = cell.command - kFirstVoiceCommand;
        if (voice_lines_[static_cast<std::size_t>(voice)] == 0) {
          Fail("I" + TwoDigits(voice) + " selects song voice " + TwoDigits(voice) +
               ", which no voice line before it gives");
        }
      }
      song_->NoteAt(p, fill.lines, c) = cell.note;
      song_->CommandAt(p, fill.lines, c) = cell.command;
      ++fill.lines;
    }
    fill.last_line = line_;
  }

  // Each channel given in the pattern that ends must fill it.
  void EndPattern() {
    for (int c = 1; c <= kChannelCount; ++c) {
      const ChannelFill& fill = fill_[static_cast<std::size_t>(c)];
      if (fill.last_line != 0 && fill.lines != kLinesPerPattern) {
        Fail("channel " + std::to_string(c) + " of pattern " + std::to_string(patterns_ - 1) +
                 " fills " + std::to_string(fill.lines) + " lines, not 64",
             fill.last_line);
      }
    }
    fill_ = {};
  }

  // The cells of the rest of the line, appended to run; `before` lines of
  // the pattern (or phrase) precede it, for the bar lines.
  void Cells(LineCursor& words, int before, Run& run) {
    for (std::string_view word = words.Word(); !word.empty(); word = words.Word()) {
      if (word == "|") {
        const int at = before + static_cast<int>(run.size());
        if (at % kBarLines != 0) {
          Fail("a bar line after " + std::to_string(at) + " lines, not on a bar of 16");
        }
      } else if (word.front() == '@') {
        UsePhrase(word, run);
      } else {
        OneCell(word, run);
      }
      if (run.size() > kLinesPerPattern * kPatternCount) Fail("far too many cells");
    }
  }

  static std::uint8_t Command(std::string_view name) {
    const std::optional<std::uint8_t> command = CommandNamed(name);
    if (!command) {
      Fail("no command is named " + Quote(name) + " (I00..I31, V00..V63, U01..U15, D01..D15)");
    }
    return *command;
  }

  // NOTE[:CMD][/N]
  static void OneCell(std::string_view word, Run& run) {
    std::string_view head = word;
    int length = 1;
    if (const std::size_t slash = head.find('/'); slash != std::string_view::npos) {
      const std::optional<int> n = Number(head.substr(slash + 1), 1, kLinesPerPattern);
      if (!n) Fail("a cell lasts 1..64 lines: " + Quote(word));
      length = *n;
      head = head.substr(0, slash);
    }
    Cell cell;
    if (const std::size_t colon = head.find(':'); colon != std::string_view::npos) {
      cell.command = Command(head.substr(colon + 1));
      head = head.substr(0, colon);
    }
    if (head != ".") {
      const std::optional<std::uint8_t> note = NoteNamed(head);
      if (!note) Fail("no note is named " + Quote(head) + " (C-0..B-7, OFF or .)");
      cell.note = *note;
    }
    run.push_back(cell);
    run.resize(run.size() + static_cast<std::size_t>(length - 1));
  }

  // @NAME[(NOTE)][*N][:CMD]
  void UsePhrase(std::string_view word, Run& run) const {
    std::string_view rest = word.substr(1);
    std::optional<std::uint8_t> command;
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
      command = Command(rest.substr(colon + 1));
      rest = rest.substr(0, colon);
    }
    const std::size_t name_end = std::min(rest.find_first_of("(*"), rest.size());
    const std::string_view name = rest.substr(0, name_end);
    rest.remove_prefix(name_end);
    const auto phrase = phrases_.find(name);
    if (phrase == phrases_.end()) Fail("no phrase is named " + Quote(name) + " before this line");
    int shift = 0;
    if (!rest.empty() && rest.front() == '(') {
      const std::size_t close = rest.find(')');
      if (close == std::string_view::npos) Fail(Quote(word) + " needs its closing ')'");
      const std::string_view target = rest.substr(1, close - 1);
      const std::optional<std::uint8_t> note = NoteNamed(target);
      if (!note || !IsNote(*note)) Fail("a phrase moves to a note C-0..B-7, not " + Quote(target));
      const Run& cells = phrase->second.cells;
      const auto first =
          std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return IsNote(c.note); });
      if (first == cells.end()) Fail("phrase " + Quote(name) + " has no note to move");
      shift = *note - first->note;
      rest.remove_prefix(close + 1);
    }
    int times = 1;
    if (!rest.empty() && rest.front() == '*') {
      const std::optional<int> n = Number(rest.substr(1), 1, kLinesPerPattern);
      if (!n) Fail("a phrase repeats 1..64 times: " + Quote(word));
      times = *n;
      rest = {};
    }
    if (!rest.empty()) {
      Fail("a phrase is used as @NAME, @NAME(NOTE), @NAME*N or @NAME:CMD, not " + Quote(word));
    }
    const std::size_t first_cell = run.size();
    for (int t = 0; t < times; ++t) {
      for (Cell cell : phrase->second.cells) {
        if (IsNote(cell.note)) {
          const int moved = cell.note + shift;
          if (moved < kFirstNote || moved > kLastNote) {
            Fail(Quote(word) + " moves a note beyond C-0..B-7");
          }
          cell.note = static_cast<std::uint8_t>(moved);
        }
        run.push_back(cell);
      }
    }
    if (command) {
      if (run[first_cell].command != 0) {
        Fail(Quote(word) + " gives a command to a cell that has one: " +
             Quote(CommandName(run[first_cell].command)));
      }
      run[first_cell].command = *command;
    }
  }

  struct PhraseDef {
    Run cells;
    int line = 0;
  };
  struct ChannelFill {
    int lines = 0;      // lines filled so far
    int last_line = 0;  // the source line that filled the last of them; 0: not given
  };

  std::span<const VoiceRecord> bank_;
  std::unique_ptr<SongImage> song_;
  int line_ = 0;
  bool name_given_ = false;
  bool composer_given_ = false;
  bool speed_given_ = false;
  std::array<int, kSongVoiceCount> voice_lines_{};  // the line that gave each voice; 0: none
  std::map<std::string, PhraseDef, std::less<>> phrases_;
  int patterns_ = 0;
  int pattern_line_ = 0;
  std::array<ChannelFill, kChannelCount + 1> fill_{};  // [1..9]
};

}  // namespace

SongSource ParseSongSource(std::string_view text, std::span<const VoiceRecord> bank) {
  Reader reader(bank);
  SongSource source;
  try {
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      reader.Line(text.substr(0, end));
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    source.song = reader.Finish();
  } catch (const Fault& fault) {
    const int line = fault.line != 0 ? fault.line : reader.line();
    source.error =
        line == kNoLine ? fault.what : "line " + std::to_string(line) + ": " + fault.what;
  }
  return source;
}

}  // namespace demo
