// SPDX-License-Identifier: GPL-2.0-or-later
// For the tests of an installed program: a bank of one voice that names the
// install it was put in, and a run of the program that shows which bank it
// read, started in an empty directory so that only its own places count.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Replaces path with a bank of one sine voice named name (10 characters).
void WriteOneVoiceBank(const std::filesystem::path& path, const std::string& name);

// Starts program (--no-audio) in tmux in an empty directory, opens the bank
// list (F3, Enter), expects its first voice to be voice, and quits with
// Alt-X: exit code 0, the directory still empty.
void ExpectTheBankListShows(const std::filesystem::path& program, const std::string& voice);

}  // namespace e2e
