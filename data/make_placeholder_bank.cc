// Writes the placeholder voice bank: 200 records of 20 bytes, every voice a
// plain sine on the carrier ("Sine 001  " .. "Sine 200  ").
#include <array>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.BNK\n", argv[0]);
    return 2;
  }
  // After the name: modulator/carrier 20h (multiplier 1; the carrier holds
  // its sustain), 40h (modulator silent, carrier loudest), 60h (fast attack,
  // slow decay), 80h (sustain at the top, medium release), C0h (additive, no
  // feedback: the silent modulator adds nothing), one unused byte.
  constexpr std::array<std::uint8_t, 10> kRegisters = {0x01, 0x21, 0x3F, 0x00, 0xF0,
                                                       0xF1, 0xFF, 0x05, 0x01, 0x00};
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = true;
  for (int i = 1; i <= 200; ++i) {
    char name[11];
    std::snprintf(name, sizeof name, "Sine %03d  ", i);
    ok = ok && std::fwrite(name, 1, 10, out) == 10;
    ok = ok && std::fwrite(kRegisters.data(), 1, kRegisters.size(), out) == kRegisters.size();
  }
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "%s: write failed\n", argv[1]);
    std::remove(argv[1]);
  }
  return ok ? 0 : 1;
}
