#include "platform/math/Quaternion.h"

#include <cmath>

#include "platform/math/Scalar.h"
#include "platform/math/Vector.h"

namespace platform {

namespace {

constexpr Vec3 kRight(1.0f, 0.0f, 0.0f);
constexpr Vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr Vec3 kForward(0.0f, 0.0f, 1.0f);

// Repeat can round up to exactly 360 for tiny negative angles; the range is [0, 360).
float WrapDegrees(float degrees) {
  const float wrapped = Repeat(degrees, 360.0f);
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat Normalize(const Quat& q) {
  const float length = std::sqrt(glm::dot(q, q));
  if (length <= kEpsilonNormal) return Identity();
  return q / length;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  const Vec3 unitAxis = Normalize(axis);
  if (unitAxis == Vec3(0.0f)) return Identity();
  return glm::angleAxis(degrees * kDeg2Rad, unitAxis);
}

Quat Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, kUp) * AngleAxis(xDegrees, kRight) * AngleAxis(zDegrees, kForward);
}

Quat Euler(const Vec3& degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(const Quat& q) {
  const Quat unit = Normalize(q);
  // m[column][row]; for R = Ry * Rx * Rz the entries used are
  // R12 = -sin x, R02 = sin y cos x, R22 = cos y cos x, R00/R20 = cos y / -sin y when z = 0.
  const Mat3 m = glm::mat3_cast(unit);
  const float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  const float x = std::atan2(-m[2][1], cosX);
  float y;
  if (cosX > 1e-6f) {
    y = std::atan2(m[2][0], m[2][2]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  // z from what x and y leave over, so that noise in y near x = ±90 is absorbed into z
  // instead of being doubled by an independent estimate.
  const Quat remainder = glm::inverse(glm::angleAxis(y, kUp) * glm::angleAxis(x, kRight)) * unit;
  const float z = 2.0f * std::atan2(remainder.z, remainder.w);
  return Vec3(WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 f = Normalize(forward);
  if (f == Vec3(0.0f)) return Identity();
  const Vec3 right = Normalize(Cross(up, f));
  if (right == Vec3(0.0f)) return FromToRotation(kForward, f);
  const Vec3 trueUp = Cross(f, right);
  return Normalize(glm::quat_cast(Mat3(right, trueUp, f)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalize(from);
  const Vec3 b = Normalize(to);
  if (a == Vec3(0.0f) || b == Vec3(0.0f)) return Identity();
  const float cosine = Dot(a, b);
  if (cosine >= 1.0f - 1e-6f) return Identity();
  if (cosine <= -1.0f + 1e-6f) {
    Vec3 axis = Normalize(Cross(kRight, a));
    if (axis == Vec3(0.0f)) axis = Normalize(Cross(kUp, a));
    return Quat(0.0f, axis.x, axis.y, axis.z);
  }
  // Half-angle form: w = cos(θ/2), |xyz| = sin(θ/2), without any trigonometry.
  const float s = std::sqrt((1.0f + cosine) * 2.0f);
  const Vec3 axis = Cross(a, b) / s;
  return Normalize(Quat(s * 0.5f, axis.x, axis.y, axis.z));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  return Normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  const Quat target = glm::dot(a, b) < 0.0f ? -b : b;
  const float k = Clamp01(t);
  return Normalize(a * (1.0f - k) + target * k);
}

float Angle(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation keeps small angles exact, where acos of a dot near 1
  // would lose them.
  const Quat relative = glm::inverse(a) * b;
  const float sinHalf = Magnitude(Vec3(relative.x, relative.y, relative.z));
  return 2.0f * std::atan2(sinHalf, std::fabs(relative.w)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.0f || maxDegrees >= angle) return to;
  return Normalize(glm::slerp(from, to, maxDegrees / angle));
}

bool QuatEquals(const Quat& a, const Quat& b) {
  return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

Mat4 TRS(const Vec3& translation, const Quat& rotation, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(translation, 1.0f);
  return m;
}

}  // namespace platform
