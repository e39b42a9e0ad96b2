#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend/audio/Mixer.h"
#include "platform/services/Audio.h"

namespace platform::audio {

/// The sound device's side that every windowed backend shares: the game's requests (frame
/// thread) meet the device's pulls (its own thread) at one Mixer under one lock. A clip
/// named "cut" is the content file "sounds/cut.wav", decoded on its first request and kept;
/// a missing or broken file is logged once as an error naming it, and then stays silent.
///
/// Two clocks. Live (the default): a request sounds from the next frame the device pulls.
/// Game clock (runs of a fixed frame delta, which repeat exactly): the stream follows the
/// frames, not the wall clock: a pull waits until the frames have advanced past what it
/// asks for (AdvanceGameClock after each frame), and a request sounds at the stream frame
/// of its game frame. Release ends the waiting for good, before the device closes.
class MixerAudio final : public AudioBackend {
 public:
  explicit MixerAudio(int outputRate) : _mixer(outputRate) {}

  void Play(std::string_view clip, float pitch, float volume) override;
  void Muted(bool muted) override;

  /// Device thread: the next out.size() frames of the stream.
  void Render(std::span<float> out);
  void Render(std::span<std::int16_t> out);

  /// Frame thread, before the first request: follow the frames instead of the wall clock.
  void FollowGameClock(bool on);
  /// Frame thread, at the end of each frame: the stream may run `seconds` further.
  void AdvanceGameClock(double seconds);
  /// Any thread: no pull waits from now on.
  void Release();

  int outputRate() const { return _mixer.outputRate(); }

 private:
  std::shared_ptr<const SoundClip> Clip(std::string_view name);

  std::mutex _lock;
  std::condition_variable _advanced;
  Mixer _mixer;
  bool _muted = false;
  bool _gameClock = false;
  bool _released = false;
  /// Game clock: the stream frame the frames have reached.
  std::int64_t _allowed = 0;
  double _gameSeconds = 0;
  // Frame thread only: decoded clips by name (null: failed, reported once).
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> _clips;
  std::vector<float> _scratch;
};

}  // namespace platform::audio
