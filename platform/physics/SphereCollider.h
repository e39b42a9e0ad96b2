#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A sphere of `radius` (local space, scaled by the largest axis of the world scale).
class SphereCollider final : public Collider {
  PLATFORM_OBJECT(SphereCollider)
 public:
  float radius() const { return _radius; }
  void radius(float value);

  ColliderGeometry ShapeGeometry(const Vec3& scale) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace platform
