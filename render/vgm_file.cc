// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/vgm_file.h"

#include <stdexcept>

#include "platform/byte_cursor.h"
#include "render/input_file.h"
#include "render/output_file.h"
#include "render/vgm_renderer.h"

namespace render {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  const InputFile file(path);
  if (file.size() > kMaxVgmFileBytes) throw RenderError(path + ": larger than a VGM file can be");
  return file.ReadPrefix(file.size());
}

WrittenFile RenderVgmToAudio(const RenderInput& input, const std::string& audio_path,
                             const AudioExportSettings& settings, const Progress& progress) {
  RefuseOverwritingInput(audio_path, input.device, input.inode);
  try {
    VgmRenderer renderer(*input.vgm_file, input.vgm_header);
    AudioExport output(audio_path, settings, renderer.SampleRateHz(), renderer.TotalSamples());
    std::vector<std::int16_t> block(16384);
    std::uint64_t done = 0;
    while (const std::size_t n = renderer.Render(block)) {
      output.Push(std::span<const std::int16_t>(block.data(), n));
      done += n;
      if (progress) progress(double(done) / double(renderer.TotalSamples()));
    }
    output.Finish();
    WrittenFile written{audio_path, output.Seconds(), output.Peak(), 0};
    written.bytes = output.Commit();
    return written;
  } catch (const pc::FormatError& e) {
    throw RenderError(input.path + ": " + e.what());
  } catch (const RenderError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw RenderError(audio_path + ": " + e.what());
  }
}

}  // namespace render
