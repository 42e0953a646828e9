// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/song_audio.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/cell_names.h"
#include "engine/song.h"
#include "platform/byte_cursor.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "render/output_file.h"
#include "render/song_session.h"
#include "render/stem_parts.h"

namespace render {
namespace {

// Chip samples gathered before they go to the outputs.
constexpr std::size_t kBlockSamples = 16384;

// A channel that strikes no note in the song never keys on.
bool ChannelHasNotes(int c) {
  for (int p = 0; p < SongLength; ++p) {
    for (int l = 0; l < kLinesPerPattern; ++l) {
      const NoteByte n = NoteAt(p, l, c);
      if (n >= kFirstNote && n <= kLastNote) return true;
    }
  }
  return false;
}

struct Stem {
  int channel;
  std::unique_ptr<AudioExport> output;
};

std::uint64_t SongTicks(const SongAudioSettings& settings) {
  if (settings.seconds > 0) {
    return std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(settings.seconds * pc::TickRateHz())));
  }
  return static_cast<std::uint64_t>(settings.passes) * SongSession::TicksPerPass();
}

}  // namespace

std::string StemPath(const std::string& path, int channel) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string suffix = "-ch" + std::to_string(channel);
  if (!has_ext) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

std::vector<WrittenFile> RenderSongToAudio(const RenderInput& input, const std::string& path,
                                           const SongAudioSettings& settings,
                                           const Progress& progress) {
  try {
    SongSession session;
    session.Start(input);
    const std::uint64_t song_ticks = SongTicks(settings);
    const std::uint64_t song_samples = session.SamplesOfTicks(song_ticks);
    const auto tail_samples =
        static_cast<std::uint64_t>(std::llround(settings.tail_seconds * pc::kChipSampleRateHz));
    const std::uint64_t total = song_samples + tail_samples;

    RefuseOverwritingInput(path, input.device, input.inode);
    AudioExport mix(path, settings.output, pc::kChipSampleRateHz, total);
    std::vector<Stem> stems;
    if (settings.stems) {
      stems.reserve(kChannelCount);
      for (int c = 1; c <= kChannelCount; ++c) {
        if (!ChannelHasNotes(c)) continue;
        const std::string stem_path = StemPath(path, c);
        RefuseOverwritingInput(stem_path, input.device, input.inode);
        stems.push_back({c, std::make_unique<AudioExport>(stem_path, settings.output,
                                                          pc::kChipSampleRateHz, total)});
      }
    }

    // One chip makes the mix and, through its taps, every channel's part.
    std::vector<std::int16_t> block;
    std::vector<chip::ChannelTaps> taps;
    StemBlocks stem_blocks;
    block.reserve(kBlockSamples + 4096);
    if (!stems.empty()) taps.reserve(kBlockSamples + 4096);
    const auto flush = [&] {
      mix.Push(block);
      if (!stems.empty()) {
        AppendStemParts(block, taps, stem_blocks);
        for (Stem& stem : stems)
          stem.output->Push(stem_blocks[static_cast<std::size_t>(stem.channel - 1)]);
        for (std::vector<std::int16_t>& b : stem_blocks)
          b.clear();
        taps.clear();
      }
      block.clear();
    };
    for (std::uint64_t tick = 0; session.Position() < static_cast<std::int64_t>(total); ++tick) {
      if (tick == song_ticks) session.ReleaseAllNotes();
      session.RenderTick(block, stems.empty() ? nullptr : &taps);
      if (block.size() >= kBlockSamples) flush();
      if (progress) progress(double(session.Position()) / double(total));
    }
    flush();

    mix.Finish();
    for (Stem& stem : stems)
      stem.output->Finish();
    std::vector<WrittenFile> written;
    written.push_back({mix.path(), mix.Seconds(), mix.Peak(), mix.Commit()});
    for (Stem& stem : stems) {
      if (stem.output->Silent()) continue;  // a channel that never sounds gets no stem
      AudioExport& out = *stem.output;
      written.push_back({out.path(), out.Seconds(), out.Peak(), out.Commit()});
    }
    return written;
  } catch (const RenderError&) {
    throw;
  } catch (const pc::FormatError& e) {
    throw RenderError(input.path + ": " + e.what());
  } catch (const std::runtime_error& e) {
    throw RenderError(path + ": " + e.what());
  }
}

}  // namespace render
