// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_selector.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_dir.h"
#include "platform/dos_files.h"
#include "platform/screen.h"
#include "shell/startup.h"
#include "tui/console.h"
#include "tui/navigate_list.h"
#include "tui/screen_tools.h"

namespace {

// The frame's double lines and the column rules, in code page 437.
constexpr char kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';
constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8', kDoubleBottomRight = '\xBC';
constexpr char kDoubleTeeDown = '\xD1';                            // ╤
constexpr char kDoubleTeeRight = '\xC7', kDoubleTeeLeft = '\xB6';  // ╟ ╢
constexpr char kRule = '\xB3', kRuleLine = '\xC4', kRuleTeeUp = '\xC1';

constexpr std::uint8_t kFrameAttr = 27, kHeadingAttr = 30, kHighlightAttr = 48;
constexpr int kLeft = 19, kTop = 3;
constexpr int kStatusRow = 18;
constexpr int kColumnWidths[] = {12, 9, 8, 8};
constexpr int kInterior = 40;
// The title lies on the top border between its corners, centred on column 21.
constexpr int kTitleCentre = 21;
constexpr std::size_t kMaxTitle = 39;

std::string FrameRow(char left, char fill, char rule, char right) {
  std::string row(1, left);
  for (std::size_t i = 0; i < std::size(kColumnWidths); ++i) {
    if (i > 0) row += rule;
    row += RepeatChar(fill, kColumnWidths[i]);
  }
  return row + right;
}

void AddEntry(FileList& list, FileEntry entry) {
  if (list.count == kMaxListEntries) return;
  ++list.count;
  list.entries[list.count] = std::move(entry);
}

// A title that does not fit the border keeps its end: the mask and the
// deepest directories.
std::string Title(std::string_view mask) {
  std::string title = SongDirectory + std::string(mask);
  if (title.size() > kMaxTitle) title = "..." + title.substr(title.size() - (kMaxTitle - 3));
  return title;
}

void DrawFrame(std::string_view mask) {
  TextAttr = kFrameAttr;
  Window(kLeft, kTop, pc::kScreenColumns, pc::kScreenRows);
  WriteLn(FrameRow(kDoubleTopLeft, kDoubleHorizontal, kDoubleTeeDown, kDoubleTopRight));
  for (int r = 2; r <= 16; ++r)
    WriteLn(FrameRow(kDoubleVertical, ' ', kRule, kDoubleVertical));
  WriteLn(FrameRow(kDoubleTeeRight, kRuleLine, kRuleTeeUp, kDoubleTeeLeft));
  WriteLn(kDoubleVertical + RepeatChar(' ', kInterior) + kDoubleVertical);
  WriteLn(kDoubleBottomLeft + RepeatChar(kDoubleHorizontal, kInterior) + kDoubleBottomRight);

  const std::string title = Title(mask);
  TextAttr = kHighlightAttr;
  GotoXY(kTitleCentre - static_cast<int>(title.size()) / 2, 1);
  Write(title);

  TextAttr = kHeadingAttr;
  const std::pair<int, const char*> headings[] = {
      {6, "Name"}, {18, "Size"}, {27, "Date"}, {36, "Time"}};
  for (const auto& [column, text] : headings) {
    GotoXY(column, 2);
    Write(text);
  }
}

void DrawList(const FileList& list) {
  for (int r = 1; r <= kListRows && r <= list.count; ++r) {
    const FileEntry& e = list.entries[static_cast<std::size_t>(list.top + r)];
    TextAttr = r == list.row ? kHighlightAttr : kFrameAttr;
    GotoXY(2, r + 2);
    Write(e.display_name);
    TextAttr = kFrameAttr;
    GotoXY(15, r + 2);
    Write(FormatEntry(e, kRule));
  }
  if (list.count == 0) return;
  const FileEntry& e = list.Highlighted();
  GotoXY(2, kStatusRow);
  Write(e.display_name + " " + FormatEntry(e, ' '));
}

// The ordinary files of SongDirectory matching the mask, in listing order;
// a mask of several parts ("*.SBI;*.IBK") lists the files of any part, in
// the same name order as one listing.
std::vector<pc::DirEntry> MatchingFiles(std::string_view masks) {
  std::vector<pc::DirEntry> files;
  for (std::size_t start = 0; start <= masks.size();) {
    const std::size_t end = std::min(masks.find(';', start), masks.size());
    pc::SearchRec rec;
    for (int r = pc::FindFirstIn(SongDirectoryHost, masks.substr(start, end - start),
                                 pc::kAttrArchive, rec);
         r == pc::kIoOk; r = pc::FindNext(rec)) {
      files.push_back(rec.entry);
    }
    start = end + 1;
  }
  if (masks.find(';') == std::string_view::npos) return files;
  const auto by_name = [](const pc::DirEntry& a, const pc::DirEntry& b) {
    return a.host_name < b.host_name;
  };
  std::stable_sort(files.begin(), files.end(), by_name);
  const auto same = [](const pc::DirEntry& a, const pc::DirEntry& b) {
    return a.host_name == b.host_name;
  };
  files.erase(std::unique(files.begin(), files.end(), same), files.end());
  return files;
}

std::uint8_t WaitForEsc() {
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();  // the scan code of an extended key
    } else if (key == 27) {
      return kListEscape;
    }
  }
}

}  // namespace

void ListDirectory(FileList& list, std::string_view mask) {
  list.count = 0;
  pc::SearchRec rec;
  int r = pc::FindFirstIn(SongDirectoryHost, "*.*", pc::kAttrDirectory, rec);
  // A directory that exists but cannot be read (no permission) still has a
  // way back up; one that does not exist lists nothing.
  if (r == pc::kIoAccessDenied && SongDirectoryHost != "/") {
    AddEntry(list, {DisplayName(".."), 1, 0, pc::PackTime({}), ".."});
  }
  for (; r == pc::kIoOk; r = pc::FindNext(rec)) {
    const pc::DirEntry& d = rec.entry;
    if ((d.attr & pc::kAttrDirectory) == 0 || d.name == ".") continue;
    AddEntry(list, {DisplayName(d.name), 1, 0, d.time, d.host_name});
  }
  for (const pc::DirEntry& d : MatchingFiles(mask))
    AddEntry(list, {DisplayName(LowerCase(d.name)), 0, d.size, d.time, d.host_name});
  list.top = 0;
  list.row = list.count == 0 ? 0 : 1;
}

void ReadDirectory(FileList& list, std::string_view mask) {
  RemoveStaleSaveTemporaries(SongDirectoryHost);
  ListDirectory(list, mask);
  DrawFrame(mask);
}

void EnterDirectory(const FileEntry& entry) {
  std::string dir = SongDirectoryHost;
  if (entry.host_name == "..") {
    // The first removal takes the closing "/": /songs/old/ becomes /songs/.
    do {
      dir.pop_back();
    } while (!dir.empty() && dir.back() != '/');
    SetSongDirectory(dir.empty() ? "/" : dir);
  } else {
    SetSongDirectory(dir + entry.host_name + "/");
  }
}

PickedFile SelectFile(std::string_view mask) {
  PickedFile picked;
  auto list = std::make_unique<FileList>();
  ReadDirectory(*list, mask);
  std::uint8_t code = 0;
  while (code != kListEnter && code != kListEscape) {
    DrawList(*list);
    code = list->count == 0 ? WaitForEsc()
                            : NavigateList(list->row, list->top, kListRows, list->count);
    if (code == kListEnter && list->Highlighted().is_directory) {
      EnterDirectory(list->Highlighted());
      ReadDirectory(*list, mask);
      code = 0;
    }
  }
  if (code == kListEnter) {
    const FileEntry& e = list->Highlighted();
    picked.name = RebuiltName(e.display_name);
    picked.file = SongFileListed(pc::Utf8ToCp437(e.host_name), e.host_name);
  }
  Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
  return picked;
}
