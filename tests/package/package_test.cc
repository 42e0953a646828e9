// SPDX-License-Identifier: GPL-2.0-or-later
// The Debian package as a user and Debian's tools meet it: what it holds,
// its fields, lintian's verdict, its metadata as the desktop's validators
// read it, and the program started from the package's files in a scratch
// root, in an empty directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/relocated_bank.h"
#include "tests/e2e/tmux_session.h"
#include "tests/package/extracted_package.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using package::ExtractedPackage;
using package::RunOk;
using package::ThePackage;

const std::string kId = "org.quavermill.Quavermill";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string Contents(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = qm_test::ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

// Every file the package ships, with its mode; and nothing else but the
// directories that lead to them.
TEST(Package, HoldsTheProgramItsDataManualDesktopFilesAndCopyright) {
  const std::map<std::string, std::string> files = {
      {"./usr/bin/quavermill", "-rwxr-xr-x"},
      {"./usr/share/quavermill/ST.BNK", "-rw-r--r--"},
      {"./usr/share/quavermill/DEMO.QVM", "-rw-r--r--"},
      {"./usr/share/man/man1/quavermill.1.gz", "-rw-r--r--"},
      {"./usr/share/applications/" + kId + ".desktop", "-rw-r--r--"},
      {"./usr/share/metainfo/" + kId + ".metainfo.xml", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg", "-rw-r--r--"},
      {"./usr/share/icons/hicolor/256x256/apps/" + kId + ".png", "-rw-r--r--"},
      {"./usr/share/doc/quavermill/copyright", "-rw-r--r--"},
      {"./usr/share/doc/quavermill/changelog.gz", "-rw-r--r--"},
  };
  std::set<std::string> leading;
  for (const auto& [path, mode] : files) {
    for (fs::path dir = fs::path(path).parent_path(); dir != "."; dir = dir.parent_path())
      leading.insert(dir.string() + "/");
  }
  std::map<std::string, std::string> listed;
  std::set<std::string> dirs;
  for (const std::string& line : Lines(RunOk({"dpkg-deb", "--contents", ThePackage()}).out)) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    if (mode[0] == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
      dirs.insert(path);
    } else {
      listed[path] = mode;
      EXPECT_NE(size, "0") << line;
    }
  }
  EXPECT_EQ(listed, files);
  EXPECT_EQ(dirs, leading);
}

std::map<std::string, std::string> Fields() {
  std::map<std::string, std::string> fields;
  for (const std::string& line : Lines(RunOk({"dpkg-deb", "--field", ThePackage()}).out)) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos && line[0] != ' ')
      fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

TEST(Package, DependsOnThePackagesOfItsLibrariesAndOnConsoleData) {
  const std::map<std::string, std::string> fields = Fields();
  EXPECT_EQ(fields.at("Package"), "quavermill");
  EXPECT_EQ(fields.at("Version"), QM_VERSION);
  EXPECT_EQ(fields.at("Architecture") + "\n", RunOk({"dpkg", "--print-architecture"}).out);
  EXPECT_EQ(fields.at("Section"), "sound");
  EXPECT_EQ(fields.at("Priority"), "optional");
  std::set<std::string> depends;
  std::istringstream list(fields.at("Depends"));
  for (std::string entry; std::getline(list, entry, ',');) {
    entry.erase(0, entry.find_first_not_of(' '));
    depends.insert(entry.substr(0, entry.find(' ')));
  }
  // What dpkg-shlibdeps finds for the libraries the program links (the C and
  // C++ runtimes, curses, SDL2, libsndfile, libsamplerate, libsoxr, Xlib,
  // zlib), and the window's font.
  for (const char* name : {"console-data", "libc6", "libstdc++6", "libncursesw6", "libsdl2-2.0-0",
                           "libsndfile1", "libsamplerate0", "libsoxr0", "libx11-6", "zlib1g"})
    EXPECT_EQ(depends.count(name), 1u) << name << " missing from " << fields.at("Depends");
}

// lintian, at every level down to the pedantic, fails the package on no error
// and no warning; the tags it reports below that are in packaging/README.md.
TEST(Package, LintianFindsNoErrorOrWarning) {
  const e2e::RunResult result = e2e::RunCommand(
      {"lintian", "--fail-on", "error,warning", "--display-level", ">=pedantic", ThePackage()});
  EXPECT_EQ(result.status, (e2e::ExitStatus{0, 0})) << result.out << result.err;
  for (const std::string& line : Lines(result.out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

TEST(Package, ItsDesktopEntryAndMetainfoPassTheirValidators) {
  const ExtractedPackage files;
  const e2e::RunResult desktop = RunOk(
      {"desktop-file-validate", (files / ("usr/share/applications/" + kId + ".desktop")).string()});
  EXPECT_EQ(desktop.out + desktop.err, "") << "desktop-file-validate has remarks";
  const e2e::RunResult metainfo =
      RunOk({"appstreamcli", "validate", "--no-net", "--strict",
             (files / ("usr/share/metainfo/" + kId + ".metainfo.xml")).string()});
  EXPECT_NE(metainfo.out.find("Validation was successful"), std::string::npos) << metainfo.out;
}

// deb822 paragraphs: fields by name, a continuation line (led by a space)
// kept with its field.
using Paragraph = std::map<std::string, std::string>;
std::vector<Paragraph> Paragraphs(const std::string& text) {
  std::vector<Paragraph> paragraphs(1);
  std::string field;
  for (const std::string& line : Lines(text)) {
    if (line.empty()) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (line[0] == ' ') {
      EXPECT_FALSE(field.empty()) << "a continuation line without a field: " << line;
      paragraphs.back()[field] += "\n" + line;
    } else {
      const std::size_t colon = line.find(':');
      EXPECT_NE(colon, std::string::npos) << "not a field: " << line;
      field = line.substr(0, colon);
      EXPECT_EQ(paragraphs.back().count(field), 0u) << field << " twice";
      paragraphs.back()[field] = line.substr(std::min(line.size(), colon + 2));
    }
  }
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

// The machine-readable format's rules: a header naming the format, every
// Files paragraph with a copyright and a licence whose text is given (in the
// paragraph, or in a licence paragraph of its own), every pattern naming
// files of the source tree; the program's own files under GPL-2.0-or-later.
TEST(Package, ItsCopyrightFileIsMachineReadableAndSaysGplTwoOrLater) {
  const ExtractedPackage files;
  const std::string copyright = Contents(files / "usr/share/doc/quavermill/copyright");
  EXPECT_EQ(copyright, Contents(fs::path(QM_PACKAGING_DIR) / "copyright"));
  const std::vector<Paragraph> paragraphs = Paragraphs(copyright);
  ASSERT_GE(paragraphs.size(), 3u);
  EXPECT_EQ(paragraphs[0].at("Format"),
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(paragraphs[0].count("Upstream-Name"), 1u);
  std::set<std::string> given, used;
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    const std::string licence = p.count("License") ? p.at("License") : "";
    const std::string name = licence.substr(0, licence.find('\n'));
    EXPECT_FALSE(name.empty()) << "paragraph " << i << " has no licence";
    if (licence.find('\n') != std::string::npos) given.insert(name);
    if (!p.count("Files")) continue;
    used.insert(name);
    EXPECT_FALSE(p.count("Copyright") == 0 || p.at("Copyright").empty()) << "paragraph " << i;
    std::istringstream patterns(p.at("Files"));
    for (std::string pattern; patterns >> pattern;) {
      EXPECT_TRUE(pattern == "*" || fs::exists(fs::path(QM_SOURCE_TREE) / pattern)) << pattern;
    }
  }
  for (const std::string& name : used)
    EXPECT_EQ(given.count(name), 1u) << "no text for the licence " << name;
  EXPECT_EQ(paragraphs[1].at("Files"), "*");
  EXPECT_EQ(paragraphs[1].at("License"), "GPL-2.0-or-later");
  EXPECT_NE(copyright.find("/usr/share/common-licenses/GPL-2"), std::string::npos);
}

TEST(Package, ItsChangelogIsOfThisVersion) {
  const ExtractedPackage files;
  const qm_test::TempDir scratch;
  const fs::path changelog = scratch.path() / "changelog";
  RunOk({"sh", "-c", "gzip -dc \"$0\" >\"$1\"",
         (files / "usr/share/doc/quavermill/changelog.gz").string(), changelog.string()});
  EXPECT_EQ(RunOk({"dpkg-parsechangelog", "-l", changelog.string(), "-S", "Version"}).out,
            std::string(QM_VERSION) + "\n");
}

// The package's bank and demo are the build's. Started from the scratch
// root in an empty directory, the program reads the bank beside its bin/:
// the test marks that bank (one voice named "Packaged") so that no bank
// installed elsewhere on the machine could pass for it.
TEST(Package, TheProgramRunsFromTheExtractedFilesAndReadsTheirBank) {
  const ExtractedPackage files;
  const fs::path program = files / "usr/bin/quavermill";
  EXPECT_EQ(RunOk({program.string(), "--version"}).out,
            std::string("quavermill ") + QM_VERSION + "\n");
  const fs::path data = files / "usr/share/quavermill";
  EXPECT_EQ(qm_test::ReadFile(data / "ST.BNK"), qm_test::ReadFile(QM_BUILT_BANK));
  EXPECT_EQ(qm_test::ReadFile(data / "DEMO.QVM"), qm_test::ReadFile(QM_BUILT_DEMO));

  ASSERT_NO_FATAL_FAILURE(e2e::WriteOneVoiceBank(data / "ST.BNK", "Packaged  "));
  e2e::ExpectTheBankListShows(program, "Packaged  ");
}

}  // namespace
