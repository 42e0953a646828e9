// The pop-up list of the 200 bank voices, shared by the instrument selector
// and the voice testing mode. Its position, BankListRow and BankListTop
// (shell/start_values.h), is kept for the whole run, so the list reopens
// where it was left, from either screen.
#pragma once

#include <cstdint>

// The chosen bank voice 1..200 (Enter), or 0 (Esc). No hot keys act here.
std::uint8_t ChooseBankVoice();
