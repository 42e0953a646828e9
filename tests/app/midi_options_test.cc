// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's options of notes played: --midi PORT and list,
// --midi-velocity, --no-key-release, --echo-notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace app {
namespace {

TEST(MidiOptions, ParseIntoTheEditorsOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string port;
    bool list, velocity, releases, echo;
  } cases[] = {
      {{}, "", false, false, true, false},
      {{"--midi", "2"}, "2", false, false, true, false},
      {{"--midi", "usb keys:out", "SONG"}, "usb keys:out", false, false, true, false},
      {{"--midi", "list"}, "", true, false, true, false},
      {{"--midi-velocity", "--no-key-release", "--echo-notes"}, "", false, true, false, true},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseEditorOptions(c.args);
    ASSERT_EQ(r.outcome, ParseOutcome::kRun) << r.error;
    EXPECT_EQ(r.options.midi_port, c.port);
    EXPECT_EQ(r.options.midi_list, c.list);
    EXPECT_EQ(r.options.midi_velocity, c.velocity);
    EXPECT_EQ(r.options.key_releases, c.releases);
    EXPECT_EQ(r.options.echo_notes, c.echo);
  }
}

TEST(MidiOptions, MidiNeedsAPort) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--midi"}, std::vector<std::string>{"--midi", ""}}) {
    const ParseResult r = ParseEditorOptions(args);
    EXPECT_EQ(r.outcome, ParseOutcome::kError);
    EXPECT_NE(r.error.find("--midi"), std::string::npos) << r.error;
  }
  EXPECT_NE(UsageText().find("--midi PORT"), std::string::npos);
  EXPECT_NE(UsageText().find("--echo-notes"), std::string::npos);
}

}  // namespace
}  // namespace app
