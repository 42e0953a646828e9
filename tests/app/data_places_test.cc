// SPDX-License-Identifier: GPL-2.0-or-later
// Where the program looks for ST.BNK and DEMO.QVM (app/data_places.h): the
// order of the places for the layouts a program runs from, and the help's
// lines that name them.
#include "app/data_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using app::DataDirectories;

struct PlacesCase {
  const char* name;
  DataDirectories dirs;
  std::vector<std::string> places;
  friend void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }
};

class DataPlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(DataPlacesTest, SearchesBesideTheExecutableThenItsInstallThenTheConfiguredDirectory) {
  EXPECT_EQ(app::DataPlaces(GetParam().dirs), GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataPlacesTest,
    testing::Values(
        PlacesCase{"InstalledUnderAnotherPrefix",
                   {"/home/ann/.local/bin", "../share/quavermill", "/usr/local/share/quavermill"},
                   {"/home/ann/.local/bin", "/home/ann/.local/share/quavermill",
                    "/usr/local/share/quavermill"}},
        // The configured prefix: its data directory only once.
        PlacesCase{"InstalledWhereConfigured",
                   {"/usr/local/bin", "../share/quavermill", "/usr/local/share/quavermill"},
                   {"/usr/local/bin", "/usr/local/share/quavermill"}},
        PlacesCase{
            "BuildTree",
            {"/src/qm/build/release", "../share/quavermill", "/usr/share/quavermill"},
            {"/src/qm/build/release", "/src/qm/build/share/quavermill", "/usr/share/quavermill"}},
        // A bin/ and data directory laid out otherwise (CMAKE_INSTALL_BINDIR).
        PlacesCase{"DeeperBinDirectory",
                   {"/opt/qm/libexec/bin", "../../share/qm", "/opt/qm/share/qm"},
                   {"/opt/qm/libexec/bin", "/opt/qm/share/qm"}},
        PlacesCase{"ExecutableAtTheRoot",
                   {"/", "../share/quavermill", "/usr/share/quavermill"},
                   {"/", "/share/quavermill", "/usr/share/quavermill"}},
        // /proc/self/exe unreadable: only the configured directory.
        PlacesCase{"ExecutableUnknown",
                   {"", "../share/quavermill", "/usr/share/quavermill"},
                   {"/usr/share/quavermill"}}),
    [](const testing::TestParamInfo<PlacesCase>& c) { return std::string(c.param.name); });

const DataDirectories kHomeInstall{"/home/ann/.local/bin", "../share/quavermill",
                                   "/usr/local/share/quavermill"};

TEST(BankSearch, LooksInTheCurrentDirectoryFirstThenInEachDataPlace) {
  const VoiceBankSearch search = app::BankSearchFor("", kHomeInstall);
  ASSERT_EQ(search.places.size(), 4u);
  EXPECT_EQ(search.places[0].name, "ST.BNK");
  EXPECT_FALSE(search.places[0].host_path);
  const std::vector<std::string> host = {"/home/ann/.local/bin/ST.BNK",
                                         "/home/ann/.local/share/quavermill/ST.BNK",
                                         "/usr/local/share/quavermill/ST.BNK"};
  for (std::size_t i = 0; i < host.size(); ++i) {
    EXPECT_EQ(search.places[i + 1].name, host[i]);
    EXPECT_TRUE(search.places[i + 1].host_path);
  }
  EXPECT_EQ(search.shown_name, "ST.BNK");
}

TEST(BankSearch, TheBankOptionIsTheOnlyPlaceAndNamesTheBox) {
  const VoiceBankSearch search = app::BankSearchFor("my bank.bnk", kHomeInstall);
  ASSERT_EQ(search.places.size(), 1u);
  EXPECT_EQ(search.places[0].name, "my bank.bnk");
  EXPECT_TRUE(search.places[0].host_path);
  EXPECT_EQ(search.shown_name, "my bank.bnk");
}

// The help lists the places in the order they are searched; the demo's line
// names the first place that holds DEMO.QVM, and is left out when none does.
TEST(DataPlacesHelp, ListsTheBankPlacesInOrderAndWhereTheDemoIs) {
  const qm_test::TempDir root;
  const std::filesystem::path bin = root.path() / "bin";
  const std::filesystem::path data = root.path() / "share" / "quavermill";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(data);
  const DataDirectories dirs{bin.string(), "../share/quavermill", "/nowhere/share/quavermill"};

  std::string help = app::DataPlacesHelp(dirs);
  const std::vector<std::string> in_order = {"ST.BNK in the current directory",
                                             (bin / "ST.BNK").string(), (data / "ST.BNK").string(),
                                             "/nowhere/share/quavermill/ST.BNK"};
  std::size_t at = 0;
  for (const std::string& place : in_order) {
    const std::size_t found = help.find(place, at);
    ASSERT_NE(found, std::string::npos) << place << " not after offset " << at << " in\n" << help;
    at = found + place.size();
  }
  EXPECT_EQ(help.find("DEMO.QVM"), std::string::npos) << help;

  qm_test::WriteFile(data / "DEMO.QVM", {'Q', 'V', 'M'});
  help = app::DataPlacesHelp(dirs);
  EXPECT_NE(help.find("the demo song, " + (data / "DEMO.QVM").string() + "\n"), std::string::npos)
      << help;
  // One beside the executable comes first, as the bank's does.
  qm_test::WriteFile(bin / "DEMO.QVM", {'Q', 'V', 'M'});
  help = app::DataPlacesHelp(dirs);
  EXPECT_NE(help.find("the demo song, " + (bin / "DEMO.QVM").string() + "\n"), std::string::npos)
      << help;
  EXPECT_EQ(help.find((data / "DEMO.QVM").string()), std::string::npos) << help;
}

}  // namespace
