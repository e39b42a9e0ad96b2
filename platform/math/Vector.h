#pragma once
#include <cmath>
#include <limits>

#include "platform/math/Scalar.h"
#include "platform/math/Types.h"

namespace platform {

/// Length of `v`.
inline float Magnitude(const Vec2& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
/// Length of `v`.
inline float Magnitude(const Vec3& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/// Squared length of `v` (cheaper than Magnitude for comparisons).
inline float SqrMagnitude(const Vec2& v) {
  return v.x * v.x + v.y * v.y;
}
/// Squared length of `v`.
inline float SqrMagnitude(const Vec3& v) {
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

/// `v` scaled to length 1, or the zero vector when its length is kEpsilonNormal or less.
inline Vec2 Normalize(const Vec2& v) {
  const float length = Magnitude(v);
  return length > kEpsilonNormal ? v / length : Vec2(0.0f);
}
/// `v` scaled to length 1, or the zero vector when its length is kEpsilonNormal or less.
inline Vec3 Normalize(const Vec3& v) {
  const float length = Magnitude(v);
  return length > kEpsilonNormal ? v / length : Vec3(0.0f);
}

/// Distance between points a and b.
inline float Distance(const Vec2& a, const Vec2& b) {
  return Magnitude(b - a);
}
/// Distance between points a and b.
inline float Distance(const Vec3& a, const Vec3& b) {
  return Magnitude(b - a);
}

/// Dot product.
inline float Dot(const Vec2& a, const Vec2& b) {
  return a.x * b.x + a.y * b.y;
}
/// Dot product.
inline float Dot(const Vec3& a, const Vec3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// Cross product by the usual component formula; in the left-handed world,
/// Cross(right, up) is forward.
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return glm::cross(a, b);
}

/// Whether a and b are equal: squared distance below kVecEqualSqr.
inline bool VecEquals(const Vec2& a, const Vec2& b) {
  return SqrMagnitude(a - b) < kVecEqualSqr;
}
/// Whether a and b are equal: squared distance below kVecEqualSqr.
inline bool VecEquals(const Vec3& a, const Vec3& b) {
  return SqrMagnitude(a - b) < kVecEqualSqr;
}

/// Unsigned angle between two directions in degrees, in [0, 180]; 0 when either is
/// (nearly) zero: when the product of their squared lengths is below kAngleMinLengthProduct.
float Angle(const Vec2& from, const Vec2& to);
/// Unsigned angle between two directions in degrees, in [0, 180]; 0 when either is
/// (nearly) zero: when the product of their squared lengths is below kAngleMinLengthProduct.
float Angle(const Vec3& from, const Vec3& to);

/// Angle from `from` to `to` in degrees, positive when counter-clockwise (x toward y).
float SignedAngle(const Vec2& from, const Vec2& to);
/// Angle from `from` to `to` in degrees, signed so that AngleAxis(result, axis) turns
/// `from` toward `to` (for directions perpendicular to `axis`).
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

/// Moves `current` toward `target` by at most `maxDistanceDelta`, never past it.
Vec2 MoveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta);
/// Moves `current` toward `target` by at most `maxDistanceDelta`, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);

/// a + (b - a) * t with t limited to [0, 1].
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// a + (b - a) * t with t limited to [0, 1].
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// a + (b - a) * t with t limited to [0, 1].
inline Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
  return a + (b - a) * Clamp01(t);
}
/// a + (b - a) * t for any t.
inline Vec2 LerpUnclamped(const Vec2& a, const Vec2& b, float t) {
  return a + (b - a) * t;
}
/// a + (b - a) * t for any t.
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}
/// a + (b - a) * t for any t.
inline Vec4 LerpUnclamped(const Vec4& a, const Vec4& b, float t) {
  return a + (b - a) * t;
}

/// `v` shortened to `maxLength` when longer; otherwise unchanged.
Vec2 ClampMagnitude(const Vec2& v, float maxLength);
/// `v` shortened to `maxLength` when longer; otherwise unchanged.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);

/// Component of `v` along `onNormal` (any length); zero when onNormal is (nearly) zero.
Vec3 Project(const Vec3& v, const Vec3& onNormal);
/// `v` with its component along `planeNormal` removed.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
/// `direction` mirrored off a surface with unit normal `normal`.
inline Vec2 Reflect(const Vec2& direction, const Vec2& normal) {
  return direction - 2.0f * Dot(normal, direction) * normal;
}
/// `direction` mirrored off a surface with unit normal `normal`.
inline Vec3 Reflect(const Vec3& direction, const Vec3& normal) {
  return direction - 2.0f * Dot(normal, direction) * normal;
}

/// Component-wise product.
inline Vec2 Scale(const Vec2& a, const Vec2& b) {
  return a * b;
}
/// Component-wise product.
inline Vec3 Scale(const Vec3& a, const Vec3& b) {
  return a * b;
}

/// Vector form of the scalar SmoothDamp: one spring on the whole offset, speed limited
/// by length, never overshooting. `velocity` is the caller's state.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace platform
