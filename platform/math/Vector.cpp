/*
 * Implements the larger vector operations on top of the inline dot, cross and length functions.
 * The 2D and 3D overloads for angles, moving and length clamping share helpers in the unnamed
 * namespace, so a change to a helper affects both. SmoothDamp follows the same steps as the scalar
 * one and keeps no state besides the caller's velocity.
 */
#include "platform/math/Vector.h"

namespace platform {

namespace {

// Takes one square root for both lengths. The clamp is needed because rounding can push the cosine
// just past 1, where acos gives NaN.
float AngleFromDot(float dot, float squaredLengthProduct) {
  if (squaredLengthProduct < kAngleMinLengthProduct) return 0.0f;
  const float lengthProduct = std::sqrt(squaredLengthProduct);
  return std::acos(Clamp(dot / lengthProduct, -1.0f, 1.0f)) * kRad2Deg;
}

template <typename V>
V MoveTowardsImpl(const V& current, const V& target, float maxDistanceDelta) {
  const V offset = target - current;
  const float squaredDistance = SqrMagnitude(offset);
  // A zero offset must return here, since the division below would give NaN. A negative delta
  // skips the reach test because its square would be positive.
  if (squaredDistance == 0.0f ||
      (maxDistanceDelta >= 0.0f && squaredDistance <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + offset / std::sqrt(squaredDistance) * maxDistanceDelta;
}

template <typename V>
V ClampMagnitudeImpl(const V& v, float maxLength) {
  const float squaredLength = SqrMagnitude(v);
  if (squaredLength <= maxLength * maxLength) return v;
  return v / std::sqrt(squaredLength) * maxLength;
}

}  // namespace

float Angle(const Vec2& from, const Vec2& to) {
  return AngleFromDot(Dot(from, to), SqrMagnitude(from) * SqrMagnitude(to));
}

float Angle(const Vec3& from, const Vec3& to) {
  return AngleFromDot(Dot(from, to), SqrMagnitude(from) * SqrMagnitude(to));
}

// Sign gives 1 for a zero cross term, so exactly opposite vectors yield 180.
float SignedAngle(const Vec2& from, const Vec2& to) {
  return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vec2 MoveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
  return MoveTowardsImpl(current, target, maxDistanceDelta);
}

Vec2 ClampMagnitude(const Vec2& v, float maxLength) {
  return ClampMagnitudeImpl(v, maxLength);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  return ClampMagnitudeImpl(v, maxLength);
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  const float squaredLength = SqrMagnitude(onNormal);
  if (squaredLength < FLT_EPSILON) return Vec3(0.0f);
  return onNormal * (Dot(v, onNormal) / squaredLength);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
  return v - Project(v, planeNormal);
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  // Polynomial fit of exp(-omega * dt), accurate enough for frame-sized steps.
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  // Limits the length rather than each component, which keeps the direction. An infinite maxSpeed
  // leaves the offset unchanged.
  const Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vec3 limitedTarget = current - change;

  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = limitedTarget + (change + temp) * decay;

  // Positive once the output lies beyond the target: moving along x from 0 to 10, an output at 11
  // gives 10 * 1.
  if (Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Vec3(0.0f);
  }
  return output;
}

}  // namespace platform
