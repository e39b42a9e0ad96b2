/*
 * Loads clips on request and hands them to a mixer that the device drains. Play fetches the clip
 * before taking the lock, so reading and decoding a file do not hold up a pull. Under the game
 * clock, AdvanceGameClock raises the allowed frame and wakes a waiting pull.
 */
#include "platform/backend/audio/MixerAudio.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/core/Log.h"

namespace platform::audio {

std::shared_ptr<const SoundClip> MixerAudio::Clip(std::string_view name) {
  if (const auto found = _clips.find(name); found != _clips.end()) return found->second;
  std::shared_ptr<const SoundClip> clip;
  const std::string path = "sounds/" + std::string(name) + ".wav";
  ContentLocation location;
  std::string error;
  if (ContentRoot::Locate(path, location, error)) {
    std::ifstream file(location.file, std::ios::binary);
    if (!file) {
      error = "cannot read the file";
    } else {
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
      SoundClip decoded;
      if (DecodeWav(bytes, decoded, error)) {
        clip = std::make_shared<const SoundClip>(std::move(decoded));
      }
    }
    if (!clip) error = location.display + ": " + error;
  }
  if (!clip) Log::Error("Sound clip " + std::string(name) + ": " + error);
  // A null result is stored too, so a failed clip is neither read nor logged again.
  _clips.emplace(std::string(name), clip);
  return clip;
}

void MixerAudio::Play(std::string_view clip, float pitch, float volume) {
  std::shared_ptr<const SoundClip> decoded = Clip(clip);
  if (!decoded) return;
  const std::lock_guard guard(_lock);
  if (_muted) return;
  // Live, frame 0 is never ahead of the stream, so the voice starts with the next block.
  _mixer.Start(std::move(decoded), pitch, volume, _gameClock ? _allowed : 0);
}

void MixerAudio::Muted(bool muted) {
  const std::lock_guard guard(_lock);
  _muted = muted;
  // Voices still waiting for their start are dropped too, and unmuting does not bring them back.
  if (muted) _mixer.StopAll();
}

void MixerAudio::Render(std::span<float> out) {
  std::unique_lock guard(_lock);
  if (_gameClock) {
    const auto end = _mixer.position() + static_cast<std::int64_t>(out.size());
    // A pull of 512 frames at position 1024 waits for 1536 allowed frames. Waiting gives up the
    // lock, so Play and AdvanceGameClock can still run.
    _advanced.wait(guard, [&] { return _released || _allowed >= end; });
  }
  _mixer.Render(out);
}

void MixerAudio::Render(std::span<std::int16_t> out) {
  // Only the device thread renders, so the scratch buffer needs no lock of its own.
  _scratch.resize(out.size());
  Render(std::span<float>(_scratch));
  ToInt16(_scratch, out);
}

void MixerAudio::FollowGameClock(bool on) {
  const std::lock_guard guard(_lock);
  _gameClock = on;
}

void MixerAudio::AdvanceGameClock(double seconds) {
  {
    const std::lock_guard guard(_lock);
    _gameSeconds += seconds;
    // Rounding the running total keeps errors from piling up: at 44100 Hz, 64 steps of 1/64 s
    // reach frame 44100, while steps rounded singly to 689 would reach 44096.
    _allowed = std::llround(_gameSeconds * _mixer.outputRate());
  }
  _advanced.notify_all();
}

void MixerAudio::Release() {
  {
    const std::lock_guard guard(_lock);
    _released = true;
  }
  _advanced.notify_all();
}

}  // namespace platform::audio
