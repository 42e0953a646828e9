// SPDX-License-Identifier: GPL-2.0-or-later
// The box start-up shows when no voice bank can be used.
#pragma once

#include <string>

#include "formats/voice_bank.h"

// The yellow-on-red box over the main screen that says the bank is missing,
// or, with a reason, that the bank named could not be used.
void ShowBankErrorBox(const std::string& name, const BankFailure& failure = {true, {}});
