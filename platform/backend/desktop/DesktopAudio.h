#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/audio/MixerAudio.h"

namespace platform {

/// The desktop's sound device: SDL's audio output (mono, signed 16-bit, 44.1 kHz, blocks of
/// 512 frames, about 12 ms) pulling from a MixerAudio. SDL's driver choice applies
/// (SDL_AUDIODRIVER; "disk" writes the stream to SDL_DISKAUDIOFILE). Frame thread only,
/// apart from the device's own pulls.
class DesktopAudio {
 public:
  /// Opens the device and starts it; null, with `error` saying why, without one.
  static std::unique_ptr<DesktopAudio> Open(std::string& error);
  /// Releases a waiting pull, then closes the device and SDL's audio.
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  /// What the game's requests go to (install it with Audio::Use).
  const std::shared_ptr<audio::MixerAudio>& mixer() const { return _mixer; }

 private:
  DesktopAudio() = default;
  static void Pull(void* self, std::uint8_t* stream, int bytes);

  std::shared_ptr<audio::MixerAudio> _mixer;
  std::uint32_t _device = 0;
};

}  // namespace platform
