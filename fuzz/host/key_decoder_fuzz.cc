// Terminal input is outside bytes: any sequence must decode without a crash
// or a read out of bounds, under both function key layouts, and a decoder
// must come out of any input ready for the next (nothing pending after a
// flush).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto layout :
       {host::FunctionKeyLayout::kXterm, host::FunctionKeyLayout::kShiftedFromF11}) {
    host::KeyDecoder decoder(layout);
    std::vector<pc::PcKey> keys;
    for (const char c : bytes)
      decoder.Feed(host::TermInput::Char(static_cast<unsigned char>(c)), keys);
    decoder.Flush(keys);
    if (decoder.Pending()) std::abort();
    if (keys.size() > bytes.size()) std::abort();  // at most one key per byte
    if (host::DecodeBytes(bytes, layout).size() > bytes.size()) std::abort();  // as UTF-8
  }
  return 0;
}
