/*
 * Sums voices into the output one block at a time. Start turns the wait before a voice into a
 * negative cursor, and Render steps that same cursor through both the waiting and the playing. The
 * stream position grows by each block's size, so starts are placed on one continuous timeline.
 */
#include "platform/backend/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

void Mixer::Start(std::shared_ptr<const SoundClip> clip, float pitch, float volume,
                  std::int64_t at) {
  // The negated test also refuses a NaN pitch.
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || !(pitch > 0)) return;
  if (static_cast<int>(_voices.size()) >= kMostVoices) _voices.erase(_voices.begin());
  Voice voice;
  // A 22050 Hz clip at pitch 2 in a 44100 Hz stream steps 1 sample per frame; due 100 frames
  // ahead, its cursor starts at -100.
  voice.step = static_cast<double>(pitch) * clip->sampleRate / _outputRate;
  // A voice due later waits the frames until then, counted in its own (negative) cursor.
  voice.cursor = -static_cast<double>(std::max<std::int64_t>(0, at - _position)) * voice.step;
  voice.volume = std::clamp(volume, 0.0f, 1.0f);
  voice.clip = std::move(clip);
  _voices.push_back(std::move(voice));
}

void Mixer::Render(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (Voice& voice : _voices) {
    const std::vector<float>& samples = voice.clip->samples;
    const double last = static_cast<double>(samples.size() - 1);
    for (float& sample : out) {
      const double cursor = voice.cursor;
      voice.cursor += voice.step;
      if (cursor < 0) continue;
      if (cursor > last) break;
      // Linear interpolation between the two clip samples around the cursor.
      const auto index = static_cast<std::size_t>(cursor);
      const float fraction = static_cast<float>(cursor - static_cast<double>(index));
      // On the last sample the fraction is 0, so the zero merely avoids reading past the end.
      const float next = index + 1 < samples.size() ? samples[index + 1] : 0.0f;
      sample += voice.volume * (samples[index] + (next - samples[index]) * fraction);
    }
  }
  // Uses the same bound as the loop above, so a voice goes once no sample is left to read.
  std::erase_if(_voices, [](const Voice& voice) {
    return voice.cursor > static_cast<double>(voice.clip->samples.size() - 1);
  });
  _position += static_cast<std::int64_t>(out.size());
}

void ToInt16(std::span<const float> in, std::span<std::int16_t> out) {
  const std::size_t count = std::min(in.size(), out.size());
  for (std::size_t i = 0; i < count; ++i) {
    const float scaled = std::clamp(in[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<std::int16_t>(std::lround(scaled));
  }
}

}  // namespace platform::audio
