// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the demo song DEMO.QVM from its source (data/demo_song.txt) and the
// built bank: the bank read by the program's own loader, the source's voices
// copied from it, the song written by the program's own QVM writer and read
// back by its reader to the same song. A malformed source writes nothing
// and fails the build with the source's line and fault.
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "data/build_files.h"
#include "data/song_source.h"
#include "engine/song.h"
#include "formats/qvm_reader.h"
#include "formats/qvm_writer.h"
#include "formats/voice_bank.h"

namespace {

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE ST.BNK OUT.QVM\n", argv[0]);
    return 2;
  }
  std::string source_text;
  if (!ReadWholeFile(argv[1], &source_text)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::string bank_bytes;
  if (!ReadWholeFile(argv[2], &bank_bytes)) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
    return 1;
  }
  BankVoices.fill(Silence);
  if (FillBankVoices(AsBytes(bank_bytes)) != kBankVoiceCount) {
    std::fprintf(stderr, "%s: not a bank of %d voices\n", argv[2], kBankVoiceCount);
    return 1;
  }
  const demo::SongSource source =
      demo::ParseSongSource(source_text, std::span(BankVoices).subspan(1));
  if (!source.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], source.error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes = SerializeSong(*source.song);
  // What a user's load gives back must be the song of the source.
  try {
    if (!(*ReadQvm(bytes) == *source.song)) {
      std::fprintf(stderr, "%s: the written song reads back differently\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the written song does not read back: %s\n", argv[1], e.what());
    return 1;
  }
  if (!WriteWholeFile(argv[3], bytes)) {
    std::fprintf(stderr, "%s: write failed\n", argv[3]);
    return 1;
  }
  return 0;
}
