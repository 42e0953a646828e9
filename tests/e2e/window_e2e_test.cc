// SPDX-License-Identifier: GPL-2.0-or-later
// The real quavermill binary with --window, on a private X server: the
// picture against VGA text mode (the same program on the headless host,
// drawn pixel by pixel by vga_reference.h), keys through xdotool, the exit,
// and the rescue of an unsaved song when the window is closed or its
// display goes away.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/wiring.h"
#include "formats/qvm_reader.h"
#include "host/console_font.h"
#include "platform/headless_host.h"
#include "shell/startup.h"
#include "tests/e2e/xvfb_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vga_reference.h"

namespace {

namespace fs = std::filesystem;
using e2e::ExitStatus;
using e2e::Picture;
using e2e::XvfbSession;

// The program as the binary runs it, on the headless host with the window
// host's ROM font, for the screens the window should show.
class HeadlessEditor {
 public:
  HeadlessEditor() {
    pc::Font font{};
    if (const auto why = host::LoadBaseFont(font)) ADD_FAILURE() << *why;
    pc::SetRomFont(font);
    host_.emplace();
    app::EditorOptions options;
    options.bank_file = QM_BANK_PATH;
    app::WireProgram(options);
    host_->Start(QuavermillMain);
    EXPECT_TRUE(host_->WaitForKeyWait());
  }
  ~HeadlessEditor() {
    host_->Stop();
    host_.reset();
    pc::SetRomFont({});
  }
  pc::HeadlessHost& Host() { return *host_; }

 private:
  std::optional<pc::HeadlessHost> host_;
};

// Whether rows of cells (1-based), in columns 1..last_column, of the picture
// are VGA's picture of the screen, in any blink phase; the first difference
// in *why.
bool RowsMatch(const Picture& picture, const pc::ScreenSnapshot& screen,
               const std::vector<int>& rows, int last_column, std::string* why = nullptr) {
  if (picture.width != 720 || picture.height != 400) {
    if (why)
      *why =
          "a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    return false;
  }
  for (const int row : rows) {
    bool any_phase = false;
    for (const bool cursor : {true, false}) {
      for (const bool text : {true, false}) {
        bool same = true;
        for (int y = (row - 1) * 16; y < row * 16 && same; ++y) {
          for (int x = 0; x < last_column * 9 && same; ++x) {
            const std::uint32_t want = qm_test::ReferencePixel(screen, x, y, {cursor, text});
            if (picture.At(x, y) == want) continue;
            same = false;
            if (why) {
              char text_out[128];
              std::snprintf(text_out, sizeof text_out, "row %d: pixel (%d, %d) is %06X, not %06X",
                            row, x, y, picture.At(x, y), want);
              *why = text_out;
            }
          }
        }
        any_phase = any_phase || same;
      }
    }
    if (!any_phase) return false;
  }
  return true;
}

constexpr int kGridColumns = 66;

std::vector<int> AllRows() {
  std::vector<int> rows;
  for (int row = 1; row <= 25; ++row)
    rows.push_back(row);
  return rows;
}

class WindowTest : public testing::Test {
 protected:
  void StartEditor() {
    ASSERT_TRUE(x_.Ok());
    x_.Start({QM_EDITOR_PATH, "--window", "--scale", "1", "--no-audio"},
             {{"XDG_STATE_HOME", (x_.Directory() / "state").string()}});
    window_ = x_.WaitForWindow("Quavermill");
    ASSERT_NE(window_, 0u) << x_.Output();
  }
  // Waits until the window shows those rows of the headless program's screen
  // (up to that column).
  void ExpectRows(const std::vector<int>& rows, int last_column = 80) {
    const pc::ScreenSnapshot screen = editor_.Host().Screen();
    Picture last;
    const bool shown = x_.WaitForPicture(
        window_, [&](const Picture& p) { return RowsMatch(p, screen, rows, last_column); },
        e2e::kWaitLimit, &last);
    std::string why;
    RowsMatch(last, screen, rows, last_column, &why);
    EXPECT_TRUE(shown) << why;
  }
  std::vector<fs::path> RescueFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(x_.Directory() / "state" / "quavermill", error))
      files.push_back(entry.path());
    return files;
  }
  // An unsaved song: C-2, D-2, E-2 on lines 0..2 of channel 1.
  void TypeThreeNotes() {
    x_.Keys({"F2"});
    editor_.Host().Press({"F2"});
    x_.Type("zxc");
    editor_.Host().Press({"z", "x", "c"});
    // The grid and the status lines; the meters beside the grid move with the
    // notes as the ticks come, which the headless program does not run.
    ExpectRows(AllRows(), kGridColumns);
  }
  void ExpectTheThreeNotesRescued() {
    const std::vector<fs::path> files = RescueFiles();
    ASSERT_EQ(files.size(), 1u) << x_.Output();
    const std::unique_ptr<SongImage> song = ReadQvm(qm_test::ReadFile(files.front()));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->NoteAt(0, 0, 1), 25);
    EXPECT_EQ(song->NoteAt(0, 1, 1), 27);
    EXPECT_EQ(song->NoteAt(0, 2, 1), 29);
    EXPECT_NE(x_.Output().find("it was rescued to " + files.front().string()), std::string::npos)
        << x_.Output();
  }

  HeadlessEditor editor_;
  XvfbSession x_;
  unsigned long window_ = 0;
};

TEST_F(WindowTest, AtScaleOneItIs720By400AndTheMainScreenIsVgasPixelForPixel) {
  StartEditor();
  EXPECT_EQ(x_.WindowSize(window_), (std::pair<int, int>{720, 400}));
  ExpectRows({1, 10, 25});
  x_.Keys({"alt+x"});
  EXPECT_EQ(x_.WaitForExit(), (ExitStatus{0, 0})) << x_.Output();
  EXPECT_TRUE(RescueFiles().empty());
}

TEST_F(WindowTest, ALargerWindowTakesTheLargestWholeScaleWithBlackBorders) {
  StartEditor();
  ExpectRows({1});
  x_.Resize(window_, 1600, 1000);  // scale 2 fits: 1440 x 800, 80 and 100 pixels to spare
  const pc::ScreenSnapshot screen = editor_.Host().Screen();
  auto scaled = [&](const Picture& p) {
    if (p.width != 1600 || p.height != 1000) return false;
    for (const int y : {0, 99, 900, 999}) {  // the borders above and below
      for (int x = 0; x < 1600; x += 7)
        if (p.At(x, y) != 0) return false;
    }
    for (int y = 0; y < 1000; y += 5) {  // beside
      if (p.At(79, y) != 0 || p.At(1520, y) != 0) return false;
    }
    for (const int y : {100, 101, 115, 116, 131, 898, 899}) {  // rows 1 and 25, each pixel twice
      for (int x = 80; x < 1520; ++x)
        if (p.At(x, y) != qm_test::ReferencePixel(screen, (x - 80) / 2, (y - 100) / 2))
          return false;
    }
    return true;
  };
  EXPECT_TRUE(x_.WaitForPicture(window_, scaled));
  x_.Keys({"alt+x"});
  EXPECT_EQ(x_.WaitForExit(), (ExitStatus{0, 0})) << x_.Output();
}

TEST_F(WindowTest, F2OpensThePatternEditorAndTypedNotesShow) {
  StartEditor();
  ExpectRows({1});
  TypeThreeNotes();
  x_.Keys({"Escape", "alt+x"});
  EXPECT_EQ(x_.WaitForExit(), (ExitStatus{0, 0})) << x_.Output();
}

TEST_F(WindowTest, TheCloseButtonWithAnUnsavedChangeWritesTheRescueFile) {
  StartEditor();
  TypeThreeNotes();
  x_.Close(window_);
  EXPECT_EQ(x_.WaitForExit(), (ExitStatus{1, 0})) << "stopped from outside" << x_.Output();
  ExpectTheThreeNotesRescued();
}

TEST_F(WindowTest, TheSessionEndingWithAnUnsavedChangeWritesTheRescueFile) {
  StartEditor();
  TypeThreeNotes();
  x_.KillServer();
  EXPECT_EQ(x_.WaitForExit(), (ExitStatus{1, 0})) << x_.Output();
  ExpectTheThreeNotesRescued();
}

TEST(WindowStartTest, WithoutTheConsoleFontItNamesThePackageAndExits1) {
  qm_test::TempDir empty;
  const e2e::RunResult result = e2e::RunCommand(
      {"env", "QUAVERMILL_CONSOLEFONTS=" + empty.str(), QM_EDITOR_PATH, "--window", "--no-audio"});
  EXPECT_EQ(result.status, (ExitStatus{1, 0}));
  EXPECT_NE(result.err.find("quavermill: --window needs the console font " + empty.str() +
                            "/default8x16.psf.gz (Debian's package console-data)"),
            std::string::npos)
      << result.err;
}

TEST(WindowStartTest, WithoutADisplayItSaysSoAndExits1) {
  const e2e::RunResult result = e2e::RunCommand(
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
       "LSAN_OPTIONS=" + e2e::SdlLeakOptions(), QM_EDITOR_PATH, "--window", "--no-audio"});
  EXPECT_EQ(result.status, (ExitStatus{1, 0}));
  EXPECT_NE(result.err.find("quavermill: cannot open a window: "), std::string::npos) << result.err;
}

}  // namespace
