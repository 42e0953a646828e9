// SPDX-License-Identifier: GPL-2.0-or-later
#include "patterns/block.h"

#include <algorithm>

#include "engine/editor_state.h"
#include "patterns/edit_cursor.h"
#include "shell/start_values.h"

std::array<std::uint8_t, kPatternBytes> ClipNotes{};
std::array<std::uint8_t, kPatternBytes> ClipCommands{};

namespace {

constexpr std::uint8_t kLastLine = kLinesPerPattern - 1;

std::size_t ClipIndex(int k) {
  return static_cast<std::size_t>(k * kLineBytes);
}

auto PatternStart(PatternPlane& plane) {
  return plane.begin() + static_cast<std::ptrdiff_t>(EditPattern) * kPatternBytes;
}

// A block's channel is set by every mark that sets its begin; the check keeps
// a cell index from ever falling outside the pattern.
bool HasLineBlock() {
  return BlockStart <= BlockEnd && BlockEnd <= kLastLine && BlockChannel >= 1 &&
         BlockChannel <= kChannelCount;
}

// A begin below the end moves the end to the last line.
void MarkBegin() {
  BlockWholePattern = 0;
  BlockChannel = EditChannel;
  BlockStart = static_cast<std::uint8_t>(CursorLine());
  if (BlockEnd < BlockStart) BlockEnd = kLastLine;
}

// An end above the begin, or with no begin, moves the begin to line 0.
void MarkEnd() {
  BlockWholePattern = 0;
  BlockChannel = EditChannel;
  BlockEnd = static_cast<std::uint8_t>(CursorLine());
  if (BlockEnd < BlockStart) BlockStart = 0;
}

void MarkLine() {
  BlockWholePattern = 0;
  BlockChannel = EditChannel;
  BlockStart = 0;
  BlockEnd = kLastLine;
}

void Copy() {
  if (BlockWholePattern == 1) {
    std::copy_n(PatternStart(*NotePlane), kPatternBytes, ClipNotes.begin());
    std::copy_n(PatternStart(*CommandPlane), kPatternBytes, ClipCommands.begin());
    ClipLength = kClipWholePattern;
    return;
  }
  if (!HasLineBlock()) return;
  ClipLength = static_cast<std::uint8_t>(BlockEnd - BlockStart + 1);
  for (int k = 0; k < ClipLength; ++k) {
    ClipNotes[ClipIndex(k)] = NoteAt(EditPattern, BlockStart + k, BlockChannel);
    ClipCommands[ClipIndex(k)] = CommandAt(EditPattern, BlockStart + k, BlockChannel);
  }
}

void ReplacePatternWithClip() {
  std::copy(ClipNotes.begin(), ClipNotes.end(), PatternStart(*NotePlane));
  std::copy(ClipCommands.begin(), ClipCommands.end(), PatternStart(*CommandPlane));
}

// The column from line `line` on, in the cursor's channel, as far as line 63.
void WriteClipColumn(int line) {
  for (int k = 0; k < ClipLength && line + k <= kLastLine; ++k) {
    NoteAt(EditPattern, line + k, EditChannel) = ClipNotes[ClipIndex(k)];
    CommandAt(EditPattern, line + k, EditChannel) = ClipCommands[ClipIndex(k)];
  }
}

void Overwrite() {
  if (ClipLength == kClipWholePattern) {
    ReplacePatternWithClip();
  } else {
    WriteClipColumn(CursorLine());
  }
}

// Makes room first, by moving the cells below the cursor down by the
// clipboard's length (those past line 63 are lost); when the clipboard
// reaches past line 63 nothing is moved.
void Paste() {
  if (ClipLength == kClipWholePattern) {
    ReplacePatternWithClip();
    return;
  }
  const int n = ClipLength;
  const int line = CursorLine();
  if (line + n <= kLastLine) {
    for (int i = kLastLine; i >= line + n; --i) {
      NoteAt(EditPattern, i, EditChannel) = NoteAt(EditPattern, i - n, EditChannel);
      CommandAt(EditPattern, i, EditChannel) = CommandAt(EditPattern, i - n, EditChannel);
    }
  }
  WriteClipColumn(line);
}

void Clear() {
  if (BlockWholePattern == 1) {
    std::fill_n(PatternStart(*NotePlane), kPatternBytes, 0);
    std::fill_n(PatternStart(*CommandPlane), kPatternBytes, 0);
    return;
  }
  if (!HasLineBlock()) return;
  for (int line = BlockStart; line <= BlockEnd; ++line) {
    NoteAt(EditPattern, line, BlockChannel) = 0;
    CommandAt(EditPattern, line, BlockChannel) = 0;
  }
}

}  // namespace

bool IsCellMarked(int line, int channel) {
  return BlockWholePattern == 1 ||
         (channel == BlockChannel && BlockStart <= line && line <= BlockEnd);
}

void ApplyBlockKey(std::uint8_t scan) {
  switch (scan) {
    case block_key::kMarkBegin:
      MarkBegin();
      break;
    case block_key::kMarkEnd:
      MarkEnd();
      break;
    case block_key::kMarkLine:
      MarkLine();
      break;
    case block_key::kMarkPattern:
      BlockWholePattern = 1;
      BlockStart = kNoBlockStart;
      break;
    case block_key::kUnmark:
      BlockWholePattern = 0;
      BlockStart = kNoBlockStart;
      break;
    case block_key::kCopy:
      Copy();
      break;
    case block_key::kPaste:
      Paste();
      break;
    case block_key::kOverwrite:
      Overwrite();
      break;
    case block_key::kClear:
      Clear();
      break;
    default:
      break;
  }
}
