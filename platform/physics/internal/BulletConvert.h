#pragma once
// Conversions between the engine's glm types and Bullet's. Both use the same
// component order and quaternion convention, so values map one to one.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Transform.h"
#include "platform/math/Types.h"

namespace platform::physics {

inline btVector3 ToBullet(const Vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const Vec3& position, const Quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
/// The world pose of `transform` (scale is not part of a pose).
inline btTransform PoseOf(const Transform& transform) {
  return ToBullet(transform.position(), transform.rotation());
}
inline Vec3 ToVec3(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace platform::physics
