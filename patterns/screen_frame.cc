#include "patterns/screen_frame.h"

#include "platform/screen.h"
#include "tui/console.h"

namespace {

constexpr int kFirstRow = 2;
constexpr int kLastRow = 22;

}  // namespace

void ClearWorkArea() {
  TextAttr = 0x07;
  Window(1, kFirstRow, pc::kScreenColumns, kLastRow);
  ClrScr();
  Window(1, 1, pc::kScreenColumns, pc::kScreenRows);
}

void PutText(int x, int y, std::string_view text) {
  GotoXY(x, y);
  Write(text);
}

void PutColumn(int x, int from, int to, char c) {
  for (int y = from; y <= to; ++y) {
    GotoXY(x, y);
    WriteChar(c);
  }
}
