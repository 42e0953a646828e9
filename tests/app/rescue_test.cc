// SPDX-License-Identifier: GPL-2.0-or-later
// The rescue of an unsaved song (app/rescue.h) with a stand-in serialiser:
// where it goes, what it is called, when it is written, and how it fails.
#include "app/rescue.h"

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_lock.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using app::RescueResult;
using Outcome = app::RescueResult::Outcome;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// --- Where --------------------------------------------------------------

struct PlaceCase {
  std::string name;
  std::optional<std::string> state_home;  // XDG_STATE_HOME
  std::optional<std::string> home;        // HOME
  std::string expected;                   // "" : the password database's home
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class RescueDirectoryTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(RescueDirectoryTest, FollowsTheBaseDirectoryRules) {
  const PlaceCase& c = GetParam();
  ScopedEnv state("XDG_STATE_HOME", c.state_home);
  ScopedEnv home("HOME", c.home);
  std::string expected = c.expected;
  if (expected.empty()) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    expected = std::string(user->pw_dir) + "/.local/state/quavermill";
  }
  EXPECT_EQ(app::RescueDirectory(), fs::path(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Places, RescueDirectoryTest,
    testing::Values(PlaceCase{"StateHome", "/s/state", "/h", "/s/state/quavermill"},
                    PlaceCase{"NoStateHome", std::nullopt, "/h", "/h/.local/state/quavermill"},
                    PlaceCase{"EmptyStateHome", "", "/h", "/h/.local/state/quavermill"},
                    PlaceCase{"RelativeStateHomeIsIgnored", "state", "/h",
                              "/h/.local/state/quavermill"},
                    PlaceCase{"NoHomeAtAll", std::nullopt, std::nullopt, ""},
                    PlaceCase{"RelativeHomeIsIgnored", std::nullopt, "h", ""}),
    [](const testing::TestParamInfo<PlaceCase>& place) { return place.param.name; });

TEST(RescueFileNameTest, NamesTheDateAndTime) {
  std::tm t{};
  t.tm_year = 2025 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 31;
  t.tm_hour = 4;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(app::RescueFileName(t, 1), "rescued-20250131-040509.QVM");
  EXPECT_EQ(app::RescueFileName(t, 2), "rescued-20250131-040509-2.QVM");
}

// --- When and what --------------------------------------------------------

// The stand-in song files: the song is a byte string, "saved" a copy of it.
app::SongBytes song;
app::SongBytes saved;
bool held_the_machine = true;

// Whether another thread can take the machine lock now.
bool MachineIsFree() {
  bool free = false;
  std::thread([&] {
    free = pc::MachineMutex().try_lock();
    if (free) pc::MachineMutex().unlock();
  }).join();
  return free;
}

app::SongBytes Current() {
  held_the_machine = held_the_machine && !MachineIsFree();
  return song;
}
bool Changed() {
  held_the_machine = held_the_machine && !MachineIsFree();
  return song != saved;
}

constexpr app::RescueHooks kStandIn{&Current, &Changed};
constexpr std::time_t kWhen = 1'700'000'000;

class RescueSongTest : public testing::Test {
 protected:
  void SetUp() override {
    song = {'Q', 'V', 'M', 1, 2, 3};
    saved = song;
    held_the_machine = true;
  }
  qm_test::TempDir temp;
  const fs::path dir = temp.path() / "state" / "quavermill";
};

TEST_F(RescueSongTest, AnUnchangedSongIsNotWritten) {
  const RescueResult result = app::RescueSong(kStandIn, kWhen, dir);
  EXPECT_EQ(result.outcome, Outcome::kNothingToRescue);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(app::RescueMessage(result), "");
  EXPECT_TRUE(held_the_machine);
}

TEST_F(RescueSongTest, AChangedSongIsWrittenWholeIntoAPrivateDirectory) {
  song.push_back(4);
  const RescueResult result = app::RescueSong(kStandIn, kWhen, dir);
  ASSERT_EQ(result.outcome, Outcome::kWritten) << result.reason;
  EXPECT_EQ(result.path.parent_path(), dir);
  EXPECT_EQ(qm_test::ReadFile(result.path), song);
  std::tm local{};
  localtime_r(&kWhen, &local);
  EXPECT_EQ(result.path.filename(), app::RescueFileName(local, 1));
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(app::RescueMessage(result),
            "the song had unsaved changes; it was rescued to " + result.path.string());
  EXPECT_TRUE(held_the_machine);
}

TEST_F(RescueSongTest, ASecondRescueInTheSameSecondTakesANewName) {
  song = {1};
  const RescueResult first = app::RescueSong(kStandIn, kWhen, dir);
  song = {2};
  const RescueResult second = app::RescueSong(kStandIn, kWhen, dir);
  ASSERT_EQ(first.outcome, Outcome::kWritten);
  ASSERT_EQ(second.outcome, Outcome::kWritten);
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(qm_test::ReadFile(first.path), std::vector<std::uint8_t>{1});
  EXPECT_EQ(qm_test::ReadFile(second.path), std::vector<std::uint8_t>{2});
}

TEST_F(RescueSongTest, WithoutTheHooksNothingIsRescued) {
  song.push_back(4);
  EXPECT_EQ(app::RescueSong({}, kWhen, dir).outcome, Outcome::kNothingToRescue);
  EXPECT_EQ(app::RescueSong({&Current, nullptr}, kWhen, dir).outcome, Outcome::kNothingToRescue);
  EXPECT_FALSE(fs::exists(dir));
}

// Quitting without saving day after day must not fill the disk: a rescue
// keeps the 50 newest rescue files (by the time in their names, "-2" after
// the first of its second) and removes the rest; other files stay. The one
// just written stays whatever its name says (a clock set back).
TEST_F(RescueSongTest, KeepsTheFiftyNewestRescueFiles) {
  fs::create_directories(dir);
  std::vector<std::string> rescues;
  for (int day = 1; day <= 28; ++day) {
    for (const char* second : {"-120000", "-120000-2"}) {
      char name[64];
      std::snprintf(name, sizeof name, "rescued-202401%02d%s.QVM", day, second);
      rescues.push_back(name);
    }
  }
  rescues.push_back("rescued-20240128-120000-10.QVM");  // after -2 of that second
  for (const std::string& name : rescues)
    qm_test::WriteFile(dir / name, {1});
  const std::vector<std::string> others = {"rescued-notes.txt", "song.QVM", "rescued-2024.QVM",
                                           "rescued-20240101-120000.QVM.bak"};
  for (const std::string& name : others)
    qm_test::WriteFile(dir / name, {2});
  song.push_back(4);
  const RescueResult result = app::RescueSong(kStandIn, kWhen, dir);  // November 2023
  ASSERT_EQ(result.outcome, Outcome::kWritten);
  EXPECT_TRUE(fs::exists(result.path)) << "the new one, oldest by its name";
  // Of the 57 earlier ones, the 49 newest.
  for (std::size_t i = 0; i < rescues.size(); ++i)
    EXPECT_EQ(fs::exists(dir / rescues[i]), i >= rescues.size() - 49) << rescues[i];
  for (const std::string& name : others)
    EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST_F(RescueSongTest, GoesToTheStateDirectoryByDefault) {
  ScopedEnv state("XDG_STATE_HOME", (temp.path() / "xdg").string());
  song.push_back(4);
  const RescueResult result = app::RescueSong(kStandIn, kWhen);
  ASSERT_EQ(result.outcome, Outcome::kWritten) << result.reason;
  EXPECT_EQ(result.path.parent_path(), temp.path() / "xdg" / "quavermill");
}

TEST_F(RescueSongTest, AFailureIsSaidWithTheReason) {
  temp.Write("state", "a file where the directory would go");
  song.push_back(4);
  const RescueResult result = app::RescueSong(kStandIn, kWhen, dir);
  EXPECT_EQ(result.outcome, Outcome::kFailed);
  EXPECT_EQ(result.reason, "Not a directory");
  EXPECT_EQ(app::RescueMessage(result),
            "the song had unsaved changes and could not be rescued to " + dir.string() +
                ": Not a directory");
}

// A write cut short (here by a file size limit, with SIGXFSZ ignored as the
// terminal host does) leaves no half song behind.
TEST_F(RescueSongTest, AWriteCutShortLeavesNoHalfFile) {
  song.assign(8192, 'x');
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const RescueResult result = app::RescueSong(kStandIn, kWhen, dir);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(result.outcome, Outcome::kFailed);
  EXPECT_EQ(result.reason, "File too large");
  EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
