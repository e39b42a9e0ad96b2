#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Core {

/// A statistics source's last text with the figures it shows. The overlay asks every
/// source every frame; with this a source formats again only when a shown figure changed.
/// The figures are 32-bit words (see StatsWord), compared exactly, plus an optional text.
template <std::size_t N>
class KeptStatsText {
 public:
  using Key = std::array<std::uint32_t, N>;

  /// The kept text when `key` and `words` equal those it was made for; else the text
  /// `make(text)` writes into the emptied kept text (its storage stays), kept with them.
  /// Returns a reference valid until the next call.
  template <class Make>
  const std::string& For(const Key& key, std::string_view words, Make&& make) {
    if (!_made || key != _key || words != _words) {
      _text.clear();
      make(_text);
      _key = key;
      _words.assign(words);
      _made = true;
    }
    return _text;
  }

 private:
  Key _key{};
  std::string _words;
  std::string _text;
  bool _made = false;
};

/// A float figure as a key word: by its bits, so values that print differently (-0 and
/// 0, each NaN) never share a key.
inline std::uint32_t StatsWord(float value) {
  std::uint32_t word;
  static_assert(sizeof word == sizeof value);
  std::memcpy(&word, &value, sizeof word);
  return word;
}

/// What "{:.1f}" shows of `value`, as two key words: the whole tenths below it and whether
/// it lies above the half between them (the format rounds the exact value, so every value
/// with the same pair prints alike). Zero, an exact half and values out of range keep
/// their bits, with a third "side", so they never share a key with another value.
inline std::array<std::uint32_t, 2> ShownTenths(float value) {
  const double tenths = static_cast<double>(value) * 10.0;  // exact: 24 bits times 10
  const double below = std::floor(tenths);
  const double rest = tenths - below;
  if (value == 0 || rest == 0.5 || !(std::abs(below) < 1e9)) return {StatsWord(value), 2};
  return {static_cast<std::uint32_t>(static_cast<std::int32_t>(below)), rest > 0.5 ? 1u : 0u};
}

}  // namespace Core
