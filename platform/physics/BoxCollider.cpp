/*
 * Turns the local edge lengths into scaled half extents and reports size changes through
 * ShapeChanged.
 */
#include "platform/physics/BoxCollider.h"

PLATFORM_REGISTER_TYPE(platform::BoxCollider, "platform::BoxCollider") {
  type.Base<platform::Collider>().Field("size", &platform::BoxCollider::_size,
                                        platform::reflect::kAuthored);
}

namespace platform {

void BoxCollider::size(const Vec3& value) {
  _size = value;
  ShapeChanged();
}

ColliderGeometry BoxCollider::ShapeGeometry(const Vec3& scale) const {
  ColliderGeometry geometry;
  geometry.kind = ColliderGeometry::Kind::Box;
  // A size of 2 at scale -3 gives 3; the floor keeps a zero edge from making a flat box.
  geometry.halfExtents = glm::max(glm::abs(_size * scale) * 0.5f, Vec3(1e-4f));
  return geometry;
}

}  // namespace platform
