#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Scalar.h"
#include "platform/math/Types.h"

namespace platform {

/// RGBA colour with float channels, nominally in [0, 1]; nothing clamps them except
/// ToHex. A plain value.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  /// (1, 1, 1, 1).
  static const Color white;
  /// (0, 0, 0, 1).
  static const Color black;
  /// (0, 0, 0, 0): transparent black.
  static const Color clear;
  /// (1, 0, 0, 1).
  static const Color red;
  /// (0, 1, 0, 1).
  static const Color green;
  /// (0, 0, 1, 1).
  static const Color blue;
  /// (1, 1, 0, 1).
  static const Color yellow;
  /// (0, 1, 1, 1).
  static const Color cyan;
  /// (1, 0, 1, 1).
  static const Color magenta;
  /// (0.5, 0.5, 0.5, 1).
  static const Color gray;
  /// Same as gray.
  static const Color grey;

  /// The channels as (r, g, b, a).
  constexpr Vec4 ToVec4() const { return Vec4(r, g, b, a); }
  /// Colour from (r, g, b, a).
  static constexpr Color FromVec4(const Vec4& v) { return Color{v.x, v.y, v.z, v.w}; }

  /// Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case. Anything
  /// else (no '#', another length, a non-hex character) gives no value.
  static std::optional<Color> FromHex(std::string_view text);
  /// Uppercase "RRGGBB", or "RRGGBBAA" with `withAlpha`, without '#'; each channel is
  /// clamped to [0, 1] and rounded to the nearest of 256 steps.
  std::string ToHex(bool withAlpha = false) const;

  /// Exact comparison of all four channels.
  constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};

/// Channel-wise sum (alpha included).
constexpr Color operator+(const Color& x, const Color& y) {
  return Color{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
/// Channel-wise difference (alpha included).
constexpr Color operator-(const Color& x, const Color& y) {
  return Color{x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
/// Channel-wise product (tinting; alpha included).
constexpr Color operator*(const Color& x, const Color& y) {
  return Color{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
/// Every channel, alpha included, times `k`.
constexpr Color operator*(const Color& c, float k) {
  return Color{c.r * k, c.g * k, c.b * k, c.a * k};
}
/// Every channel, alpha included, times `k`.
constexpr Color operator*(float k, const Color& c) {
  return c * k;
}

/// from + (to - from) * t channel by channel, alpha included, t limited to [0, 1].
constexpr Color Lerp(const Color& from, const Color& to, float t) {
  return from + (to - from) * Clamp01(t);
}
/// from + (to - from) * t for any t.
constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
  return from + (to - from) * t;
}

}  // namespace platform
