#include "platform/backend/desktop/DesktopAudio.h"

#include <SDL.h>

#include <span>

namespace platform {

namespace {
constexpr int kRate = 44100;
constexpr int kBlockFrames = 512;
}  // namespace

std::unique_ptr<DesktopAudio> DesktopAudio::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio driver: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<DesktopAudio> device(new DesktopAudio());
  device->_mixer = std::make_shared<audio::MixerAudio>(kRate);
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBlockFrames;
  wanted.callback = &DesktopAudio::Pull;
  wanted.userdata = device.get();
  // No changes allowed: SDL converts, so the mixer always renders its own format.
  device->_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device->_device == 0) {
    error = std::string("cannot open the audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device->_device, 0);
  return device;
}

DesktopAudio::~DesktopAudio() {
  // A pull waiting for frames that will never come would keep the close from returning.
  if (_mixer) _mixer->Release();
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void DesktopAudio::Pull(void* self, std::uint8_t* stream, int bytes) {
  auto* audio = static_cast<DesktopAudio*>(self);
  audio->_mixer->Render(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                static_cast<std::size_t>(bytes) / 2));
}

}  // namespace platform
