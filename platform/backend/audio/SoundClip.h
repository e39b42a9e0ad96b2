#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

/// A decoded clip: mono samples in [-1, 1] at its own rate.
struct SoundClip {
  int sampleRate = 0;
  std::vector<float> samples;
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

/// Decodes a RIFF WAVE file of 16-bit PCM, mono or stereo (averaged to mono), at any rate
/// from 8 kHz to 192 kHz. False, with `error` naming what is wrong and the byte offset
/// where it was found, for anything else; `out` is left as it was.
bool DecodeWav(std::span<const std::uint8_t> bytes, SoundClip& out, std::string& error);

}  // namespace platform::audio
