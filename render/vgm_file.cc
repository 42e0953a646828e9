#include "render/vgm_file.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/byte_cursor.h"
#include "render/audio_file.h"
#include "render/resampler.h"
#include "render/vgm_reader.h"
#include "render/vgm_renderer.h"

namespace render {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw RenderError(path + ": cannot open: " + std::strerror(errno));
  std::vector<std::uint8_t> bytes;
  std::array<std::uint8_t, 65536> chunk;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  }
  if (std::ferror(file.get()) != 0)
    throw RenderError(path + ": cannot read: " + std::strerror(errno));
  return bytes;
}

void RenderVgmFile(const std::string& vgm_path, const std::string& audio_path, int rate_hz) {
  VgmLog log;
  try {
    log = ReadVgm(ReadWholeFile(vgm_path));
  } catch (const pc::FormatError& e) {
    throw RenderError(vgm_path + ": " + e.what());
  }
  try {
    VgmRenderer renderer(log);
    const bool native = std::lround(renderer.SampleRateHz()) == rate_hz;
    std::optional<Resampler> resampler;
    if (!native) resampler.emplace(renderer.SampleRateHz(), rate_hz);
    AudioFileWriter writer(audio_path, rate_hz);
    std::vector<std::int16_t> chip_samples(16384);
    std::vector<std::int16_t> resampled;
    while (const std::size_t n = renderer.Render(chip_samples)) {
      const std::span<const std::int16_t> block(chip_samples.data(), n);
      if (native) {
        writer.Write(block);
        continue;
      }
      resampled.clear();
      resampler->Process(block, resampled);
      writer.Write(resampled);
    }
    if (!native) {
      resampled.clear();
      resampler->Finish(resampled);
      writer.Write(resampled);
    }
    writer.Commit();
  } catch (const AudioFileError& e) {
    throw RenderError(e.what());
  } catch (const std::runtime_error& e) {
    throw RenderError(audio_path + ": " + e.what());
  }
}

}  // namespace render
