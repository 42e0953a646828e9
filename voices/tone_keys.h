// The tone keys: two rows of the typing keyboard laid out as an organ's
// keys, each giving a semitone offset 1..25 above the C of the edit octave.
#pragma once

#include <cstdint>

// The bottom letter row Z..M (sharps on S, D, G, H, J) gives 1..12, the top
// row Q..U (sharps on 2, 3, 5, 6, 7) 13..24 and I 25. key: upper-cased by
// the caller, as the screens read their keys; 0 for a key that gives no
// tone.
std::uint8_t ToneKeyOffset(char key);
