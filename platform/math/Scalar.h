#pragma once
#include <cfloat>
#include <cmath>
#include <limits>

namespace platform {

/// `value` limited to [min, max]: below min gives min, else above max gives max.
/// Defined for min > max too (then min wins), unlike std::clamp.
constexpr float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

/// Integer form of Clamp, same rule.
constexpr int Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

/// `value` limited to [0, 1].
constexpr float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

/// a + (b - a) * t with t limited to [0, 1].
constexpr float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

/// a + (b - a) * t for any t (extrapolates outside [0, 1]).
constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

/// Where `value` lies between a and b, as a fraction limited to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// Maps `value` from [inMin, inMax] onto [outMin, outMax] linearly, without clamping.
/// inMin == inMax divides by zero (the caller's range must not be empty).
constexpr float Remap(float value, float inMin, float inMax, float outMin, float outMax) {
  return (value - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
}

/// `t` wrapped into [0, length] (length > 0), continuing for negative t.
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// `t` bouncing between 0 and length (length > 0): 0 at t = 0, length at t = length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

/// Shortest signed difference from `current` to `target` in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

/// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float value) {
  return value >= 0.0f ? 1.0f : -1.0f;
}

/// Moves `current` toward `target` by at most `maxDelta`, never past it. A negative
/// maxDelta moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

/// MoveTowards for angles in degrees, going the short way round; lands exactly on
/// `target` (not an equivalent angle) once within reach.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

/// Critically damped spring step from `current` toward `target`, reaching it in roughly
/// `smoothTime` seconds. `velocity` is the caller's state, read and updated each call;
/// the speed is limited to `maxSpeed` and the result never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

/// Whether a and b are equal within a relative tolerance (one millionth of the larger
/// magnitude), with a floor of eight float epsilons for values near zero.
inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, FLT_EPSILON * 8.0f);
}

}  // namespace platform
