/*
 * Converts colours between float channels and hex text. FromHex checks the '#' and the length
 * before reading digits, which lets HexByte index each pair without a bounds check. ToHex writes
 * no '#', so its result needs one in front before FromHex accepts it.
 */
#include "platform/math/Color.h"

#include <cmath>

namespace platform {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the byte spelled by two hex digits at `text[at]`; -1 when either is not hex.
int HexByte(std::string_view text, std::size_t at) {
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

void AppendHexByte(std::string& out, float channel) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // NaN would survive the clamp and index past the digit table.
  const float unit = std::isnan(channel) ? 0.0f : Clamp01(channel);
  // A channel of 0.5 scales to 127.5, which lround takes away from zero to 128, written as "80".
  const long value = std::lround(unit * 255.0f);
  out += kDigits[value >> 4];
  out += kDigits[value & 0xF];
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;

  // Alpha starts at 1 and is replaced only when a fourth digit pair is present.
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i * 2 < digits.size(); ++i) {
    const int value = HexByte(digits, i * 2);
    if (value < 0) return std::nullopt;
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex(bool withAlpha) const {
  std::string out;
  // Eight characters hold the longest result, the one with alpha.
  out.reserve(8);
  AppendHexByte(out, r);
  AppendHexByte(out, g);
  AppendHexByte(out, b);
  if (withAlpha) AppendHexByte(out, a);
  return out;
}

}  // namespace platform
