/*
 * Keeps a reflected radius and turns it, with the world scale, into the geometry the physics world
 * shapes.
 */
#include "platform/physics/SphereCollider.h"

PLATFORM_REGISTER_TYPE(platform::SphereCollider, "platform::SphereCollider") {
  type.Base<platform::Collider>().Field("radius", &platform::SphereCollider::_radius,
                                        platform::reflect::kAuthored);
}

namespace platform {

void SphereCollider::radius(float value) {
  _radius = value;
  ShapeChanged();
}

ColliderGeometry SphereCollider::ShapeGeometry(const Vec3& scale) const {
  ColliderGeometry geometry;
  geometry.kind = ColliderGeometry::Kind::Sphere;
  const Vec3 s = glm::abs(scale);
  // Signs are dropped before the largest axis is picked: radius 0.5 at scale (1, -3, 2) gives 1.5,
  // while a zero radius or scale gives 1e-4.
  geometry.radius = std::max(std::abs(_radius) * std::max({s.x, s.y, s.z}), 1e-4f);
  return geometry;
}

}  // namespace platform
