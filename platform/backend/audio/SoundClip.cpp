/*
 * Walks the file's chunks once, then converts the samples to mono floats. The walk only notes the
 * format fields and where the sample data lies, so those two chunks may come in either order. The
 * read helpers do not check bounds, so their callers must first make sure the bytes exist. The
 * result is built in a local clip and moved out at the end, which keeps a failed decode from
 * touching the output.
 */
#include "platform/backend/audio/SoundClip.h"

#include <fmt/format.h>

#include <cstring>

namespace platform::audio {
namespace {

// Least significant byte first, as RIFF stores numbers: 44 AC 00 00 in hex gives 44100.
std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, SoundClip& out, std::string& error) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    error = "not a RIFF WAVE file (at byte 0)";
    return false;
  }
  int channels = 0;
  int rate = 0;
  std::span<const std::uint8_t> data;
  // Chunks follow one another, each padded to an even length; unknown ones are skipped.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Read32(bytes, at + 4);
    // The loop condition guarantees the 8 header bytes, so this subtraction cannot wrap, whereas
    // adding a huge size to the offset could where size_t has 32 bits.
    if (size > bytes.size() - at - 8) {
      error = fmt::format("chunk of {} bytes runs past the end of the file (at byte {})", size, at);
      return false;
    }
    if (Tag(bytes, at, "fmt ")) {
      if (size < 16) {
        error = fmt::format("format chunk of {} bytes, 16 needed (at byte {})", size, at);
        return false;
      }
      // The body starts 8 bytes in, after tag and size, so the bit depth at 22 is body offset 14,
      // within the 16 bytes checked above.
      const int format = Read16(bytes, at + 8);
      channels = Read16(bytes, at + 10);
      rate = static_cast<int>(Read32(bytes, at + 12));
      const int bits = Read16(bytes, at + 22);
      if (format != 1 || bits != 16) {
        error = fmt::format("format {} with {} bits, only 16-bit PCM is read (at byte {})", format,
                            bits, at);
        return false;
      }
      if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) {
        error = fmt::format(
            "{} channels at {} Hz, mono or stereo at 8 to 192 kHz is read (at "
            "byte {})",
            channels, rate, at);
        return false;
      }
    } else if (Tag(bytes, at, "data")) {
      data = bytes.subspan(at + 8, size);
    }
    // A chunk of 5 bytes moves the offset by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (channels == 0) {
    error = "no format chunk";
    return false;
  }
  if (data.empty()) {
    error = "no samples (no data chunk, or an empty one)";
    return false;
  }
  // An incomplete last frame is dropped: 10 bytes of stereo make 2 frames.
  const std::size_t frames = data.size() / (2 * static_cast<std::size_t>(channels));
  SoundClip clip;
  clip.sampleRate = rate;
  clip.samples.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      const auto value =
          static_cast<std::int16_t>(Read16(data, (i * static_cast<std::size_t>(channels) + c) * 2));
      // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just below 1.
      sum += static_cast<float>(value) / 32768.0f;
    }
    clip.samples[i] = sum / static_cast<float>(channels);
  }
  out = std::move(clip);
  return true;
}

}  // namespace platform::audio
