#pragma once
#include <cstdint>

#include "platform/math/Types.h"

namespace platform {

/// The engine's only source of randomness: a small generator (xoshiro128**, seeded
/// through splitmix64) whose results depend only on the seed and the sequence of calls,
/// bit for bit on every machine and standard library. The static functions draw from
/// the shared stream: the current engine's own (frame thread only), or, while no engine
/// is current, a fallback stream seeded with 0. A system that must not disturb that
/// stream owns an instance.
class Random {
 public:
  /// A private stream, independent of the shared one.
  explicit Random(std::uint32_t seed);

  /// Restarts the stream as if newly constructed with `seed`.
  void Seed(std::uint32_t seed);

  /// The next raw 32 bits; every other draw is built on it.
  std::uint32_t NextUInt();
  /// Uniform float in [0, 1], both ends included.
  float NextValue();
  /// Uniform float between min and max, both ends included (order of the two free).
  float NextRange(float min, float max);
  /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
  int NextRange(int min, int maxExclusive);
  /// Uniform point inside or on the unit sphere.
  Vec3 NextInsideUnitSphere();
  /// Uniform point inside or on the unit circle.
  Vec2 NextInsideUnitCircle();
  /// Uniform unit-length direction.
  Vec3 NextOnUnitSphere();
  /// Uniformly distributed rotation (unit quaternion).
  Quat NextRotationUniform();

  /// Restarts the shared stream with `seed`; a run that seeds once is repeatable.
  static void InitState(std::uint32_t seed);
  /// Makes `stream` the shared stream (nullptr: the fallback). Called by the engine
  /// that becomes current; `stream` must outlive its use as the shared stream.
  static void UseSharedStream(Random* stream);
  /// NextValue() of the shared stream.
  static float Value();
  /// NextRange(min, max) of the shared stream.
  static float Range(float min, float max);
  /// NextRange(min, maxExclusive) of the shared stream.
  static int Range(int min, int maxExclusive);
  /// NextInsideUnitSphere() of the shared stream.
  static Vec3 InsideUnitSphere();
  /// NextInsideUnitCircle() of the shared stream.
  static Vec2 InsideUnitCircle();
  /// NextOnUnitSphere() of the shared stream.
  static Vec3 OnUnitSphere();
  /// NextRotationUniform() of the shared stream.
  static Quat RotationUniform();

 private:
  static Random& Shared();

  std::uint32_t state_[4];
};

}  // namespace platform
