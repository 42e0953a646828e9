// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/audio_device.h"

#include <SDL.h>

#include "platform/chip_ports.h"
#include "platform/machine_lock.h"
#include "platform/port_bus.h"

namespace host {

double LatencyForCallback(int device_frames, int device_rate_hz) {
  const double callback_samples = device_frames * pc::kChipSampleRateHz / device_rate_hz;
  return callback_samples + 0.006 * pc::kChipSampleRateHz;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioSettings& settings,
                                               std::string* why_not) {
  std::unique_ptr<AudioDevice> out(new AudioDevice);
  auto fail = [&](std::string reason) {
    *why_not = std::move(reason);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  out->subsystem_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  out->driver_ = driver != nullptr ? driver : "";
  if (out->driver_ == "dummy") return fail("the dummy audio driver plays nowhere");

  SDL_AudioSpec want{};
  want.freq = settings.device_rate_hz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(settings.device_frames);
  want.callback = &AudioDevice::Callback;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // The device's own rate is taken as it is: the chip is resampled once, here.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (out->device_ == 0) {
    const std::string reason = SDL_GetError();
    return fail(reason.empty() ? "no audio device opens" : reason);
  }
  out->rate_hz_ = have.freq;
  out->frames_ = have.samples;

  // The callback does not run before SDL_PauseAudioDevice, so these are made
  // before it can see them.
  out->clock_.emplace(LatencyForCallback(have.samples, have.freq));
  out->renderer_.emplace(out->queue_, *out->clock_, have.freq, settings.quality);
  if (!out->renderer_->Ok()) return fail("resampler: " + out->renderer_->Error());
  {
    pc::MachineLockIfNeeded machine;
    pc::SetChipSink(&out->sink_);
    pc::SetMachineClock(&*out->clock_);
  }
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

AudioDevice::~AudioDevice() {
  if (clock_) {
    pc::MachineLockIfNeeded machine;
    if (pc::CurrentChipSink() == &sink_) pc::SetChipSink(nullptr);
    pc::SetMachineClock(nullptr);
  }
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint64_t AudioDevice::LateWrites() const {
  SDL_LockAudioDevice(device_);
  const std::uint64_t late = renderer_->Timeline().LateWrites();
  SDL_UnlockAudioDevice(device_);
  return late;
}

double AudioDevice::MaxLeadSamples() const {
  SDL_LockAudioDevice(device_);
  const double lead = renderer_->MaxLeadSamples();
  SDL_UnlockAudioDevice(device_);
  return lead;
}

void AudioDevice::SetTap(ChipSampleTap* tap) {
  SDL_LockAudioDevice(device_);
  renderer_->SetTap(tap);
  SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioDevice*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / sizeof(float);
  out->renderer_->Render(reinterpret_cast<float*>(stream), frames, SteadyNanos());
}

}  // namespace host
