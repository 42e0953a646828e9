// SPDX-License-Identifier: GPL-2.0-or-later
// `quavermill bank list [BANK]`, `bank import BANK N FILE.sbi | FILE.ibk:K |
// FILE.ibk` and `bank export BANK N -o FILE.sbi`: the voice bank ST.BNK
// listed, filled from SBI and IBK files, and a voice of it written as an
// SBI file, with no terminal.
#pragma once

// argv[0] is "bank". Returns the exit code: 0 done (a wave select that the
// bank cannot keep is dropped with a line saying so), 1 for a file or a
// number that cannot be used (one line on standard error; the bank stays
// byte for byte as it was and no file is left behind), 2 for a wrong
// command line.
int RunBankCommand(int argc, char** argv);
