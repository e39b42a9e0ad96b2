#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/backend/audio/SoundClip.h"

namespace platform::audio {

/// Mixes voices of decoded clips into a mono stream at one output rate. Positions are
/// frames of that stream since it began; Render advances it. Not thread-safe: its owner
/// serialises calls (see MixerAudio). A voice holds its clip, so a clip lives while heard.
class Mixer {
 public:
  /// At most this many voices sound at once; a new one beyond replaces the oldest.
  static constexpr int kMostVoices = 16;

  explicit Mixer(int outputRate) : _outputRate(outputRate) {}

  int outputRate() const { return _outputRate; }
  /// The frame the next Render begins with.
  std::int64_t position() const { return _position; }
  int voices() const { return static_cast<int>(_voices.size()); }

  /// Starts `clip` at stream frame `at` (a frame already rendered means the next one),
  /// resampled by `pitch` (speed, > 0) and scaled by `volume`.
  void Start(std::shared_ptr<const SoundClip> clip, float pitch, float volume, std::int64_t at);
  void StopAll() { _voices.clear(); }
  /// Writes the next out.size() frames (silence where nothing sounds) and advances.
  void Render(std::span<float> out);

 private:
  struct Voice {
    std::shared_ptr<const SoundClip> clip;
    /// Clip samples advanced per output frame.
    double step = 1;
    /// Read position in clip samples; negative while the voice waits for its start.
    double cursor = 0;
    float volume = 1;
  };

  int _outputRate;
  std::int64_t _position = 0;
  std::vector<Voice> _voices;
};

/// Converts mixed samples to signed 16-bit, clipping at full scale.
void ToInt16(std::span<const float> in, std::span<std::int16_t> out);

}  // namespace platform::audio
