#include "platform/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletConvert.h"

PLATFORM_REGISTER_TYPE(platform::BoxCollider, "platform::BoxCollider") {
  type.Base<platform::Collider>().Field("size", &platform::BoxCollider::_size,
                                        platform::reflect::kAuthored);
}

namespace platform {

void BoxCollider::size(const Vec3& value) {
  _size = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  auto shape = std::make_unique<btBoxShape>(physics::ToBullet(ShapeGeometry(scale).halfExtents));
  // Boxes keep their corners sharp: the margin is taken from inside the box.
  return shape;
}

ColliderGeometry BoxCollider::ShapeGeometry(const Vec3& scale) const {
  ColliderGeometry geometry;
  geometry.kind = ColliderGeometry::Kind::Box;
  geometry.halfExtents = glm::max(glm::abs(_size * scale) * 0.5f, Vec3(1e-4f));
  return geometry;
}

}  // namespace platform
