#pragma once
#include "platform/math/Types.h"

namespace platform {

/// The rotation that changes nothing.
inline Quat Identity() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// `q` scaled to unit length; identity when q is (nearly) zero.
Quat Normalize(const Quat& q);

/// Rotation of `degrees` about `axis` (any length); identity for a zero axis.
Quat AngleAxis(float degrees, const Vec3& axis);

/// Rotation from Euler angles in degrees, applied about z first, then x, then y
/// (q = qy * qx * qz).
Quat Euler(float xDegrees, float yDegrees, float zDegrees);
/// Euler(angles.x, angles.y, angles.z).
Quat Euler(const Vec3& degrees);

/// The Euler angles (degrees, each in [0, 360)) that Euler() turns back into `q`. At
/// x = ±90 only y - z (or y + z) is defined; z is then 0 and y carries the turn.
Vec3 EulerAngles(const Quat& q);

/// Rotation that maps +z onto `forward` and keeps +y as close to `up` as possible.
/// A zero forward gives identity; a forward parallel to `up` (or a zero up) gives the
/// shortest rotation from +z onto forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

/// Shortest rotation turning direction `from` onto direction `to`; identity when
/// either is zero. Opposite directions turn half a circle about some perpendicular.
Quat FromToRotation(const Vec3& from, const Vec3& to);

/// Spherical interpolation from a to b along the short arc, t limited to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Normalised linear interpolation from a to b along the short arc, t limited to [0, 1].
Quat Nlerp(const Quat& a, const Quat& b, float t);

/// The opposite rotation.
inline Quat Inverse(const Quat& q) {
  return glm::inverse(q);
}

/// Angle in degrees, in [0, 180], of the rotation that takes a to b.
float Angle(const Quat& a, const Quat& b);

/// Rotates `from` toward `to` by at most `maxDegrees`, never past it.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

/// Whether a and b are the same rotation (q and -q included): |dot| > 1 - 1e-6.
bool QuatEquals(const Quat& a, const Quat& b);

/// Matrix that scales, then rotates, then translates (the pose of a transform).
Mat4 TRS(const Vec3& translation, const Quat& rotation, const Vec3& scale);

}  // namespace platform
