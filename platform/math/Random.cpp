#include "platform/math/Random.h"

#include <cmath>

// Results must match bit for bit across compilers: no fused multiply-add may merge the
// float steps below (GCC in ISO mode never contracts; clang needs telling).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace platform {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t RotateLeft(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

Random::Random(std::uint32_t seed) {
  Seed(seed);
}

void Random::Seed(std::uint32_t seed) {
  std::uint64_t mix = seed;
  const std::uint64_t low = SplitMix64(mix);
  const std::uint64_t high = SplitMix64(mix);
  state_[0] = static_cast<std::uint32_t>(low);
  state_[1] = static_cast<std::uint32_t>(low >> 32);
  state_[2] = static_cast<std::uint32_t>(high);
  state_[3] = static_cast<std::uint32_t>(high >> 32);
  // An all-zero state would only ever yield zeros.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

std::uint32_t Random::NextUInt() {
  const std::uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
  const std::uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

float Random::NextValue() {
  // 24 bits fill a float mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::NextRange(float min, float max) {
  return min + (max - min) * NextValue();
}

int Random::NextRange(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const std::uint32_t span =
      static_cast<std::uint32_t>(maxExclusive) - static_cast<std::uint32_t>(min);
  // Multiply-shift with rejection of the short last interval: unbiased for any span.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(product);
  if (low < span) {
    const std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt()) * span;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::uint32_t>(min) +
                          static_cast<std::uint32_t>(product >> 32));
}

// The shapes below use rejection sampling: only +, * and sqrt, which IEEE arithmetic
// rounds identically everywhere, unlike sin, cos or cbrt.
Vec3 Random::NextInsideUnitSphere() {
  for (;;) {
    const Vec3 p(NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

Vec2 Random::NextInsideUnitCircle() {
  for (;;) {
    const Vec2 p(NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Vec3 Random::NextOnUnitSphere() {
  for (;;) {
    const Vec3 p(NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f));
    const float squaredLength = p.x * p.x + p.y * p.y + p.z * p.z;
    // Points near the centre are dropped: their direction would be mostly rounding.
    if (squaredLength <= 1.0f && squaredLength > 1e-4f) return p / std::sqrt(squaredLength);
  }
}

Quat Random::NextRotationUniform() {
  // A uniform point of the 4-ball, pushed onto its surface, is a uniform rotation.
  for (;;) {
    const float w = NextRange(-1.0f, 1.0f);
    const float x = NextRange(-1.0f, 1.0f);
    const float y = NextRange(-1.0f, 1.0f);
    const float z = NextRange(-1.0f, 1.0f);
    const float squaredLength = w * w + x * x + y * y + z * z;
    if (squaredLength <= 1.0f && squaredLength > 1e-4f) {
      const float length = std::sqrt(squaredLength);
      return Quat(w / length, x / length, y / length, z / length);
    }
  }
}

namespace {
Random* g_sharedStream = nullptr;
}  // namespace

Random& Random::Shared() {
  if (g_sharedStream) return *g_sharedStream;
  static Random fallback(0);
  return fallback;
}

void Random::UseSharedStream(Random* stream) {
  g_sharedStream = stream;
}

void Random::InitState(std::uint32_t seed) {
  Shared().Seed(seed);
}

float Random::Value() {
  return Shared().NextValue();
}

float Random::Range(float min, float max) {
  return Shared().NextRange(min, max);
}

int Random::Range(int min, int maxExclusive) {
  return Shared().NextRange(min, maxExclusive);
}

Vec3 Random::InsideUnitSphere() {
  return Shared().NextInsideUnitSphere();
}

Vec2 Random::InsideUnitCircle() {
  return Shared().NextInsideUnitCircle();
}

Vec3 Random::OnUnitSphere() {
  return Shared().NextOnUnitSphere();
}

Quat Random::RotationUniform() {
  return Shared().NextRotationUniform();
}

}  // namespace platform
