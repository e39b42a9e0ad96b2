/*
 * Converts the capsule's radius, total height and axis into scaled dimensions. Setters store the
 * value before calling ShapeChanged, and ShapeGeometry works from the current fields on each call.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

PLATFORM_REGISTER_TYPE(platform::CapsuleCollider, "platform::CapsuleCollider") {
  type.Base<platform::Collider>()
      .Field("radius", &platform::CapsuleCollider::_radius, platform::reflect::kAuthored)
      .Field("height", &platform::CapsuleCollider::_height, platform::reflect::kAuthored)
      .Field("direction", &platform::CapsuleCollider::_direction, platform::reflect::kAuthored);
}

namespace platform {

void CapsuleCollider::radius(float value) {
  _radius = value;
  ShapeChanged();
}

void CapsuleCollider::height(float value) {
  _height = value;
  ShapeChanged();
}

void CapsuleCollider::direction(int value) {
  if (value < 0 || value > 2) {
    Log::Error("CapsuleCollider.direction: expected 0, 1 or 2, got " + std::to_string(value));
    return;
  }
  _direction = value;
  ShapeChanged();
}

ColliderGeometry CapsuleCollider::ShapeGeometry(const Vec3& scale) const {
  ColliderGeometry geometry;
  geometry.kind = ColliderGeometry::Kind::Capsule;
  // The registered field does not pass through the setter's check, and s[axis] below needs 0 to 2,
  // so other values become y.
  const int axis = (_direction >= 0 && _direction <= 2) ? _direction : 1;
  const Vec3 s = glm::abs(scale);
  const float across = axis == 0   ? std::max(s.y, s.z)
                       : axis == 1 ? std::max(s.x, s.z)
                                   : std::max(s.x, s.y);
  geometry.axis = axis;
  geometry.radius = std::max(std::abs(_radius) * across, 1e-4f);
  // Radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5; height 0.8 would go negative and
  // becomes 0, a sphere.
  geometry.halfHeight = std::max(std::abs(_height) * s[axis] * 0.5f - geometry.radius, 0.0f);
  return geometry;
}

}  // namespace platform
