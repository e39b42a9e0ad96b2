#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A box of `size` (full edge lengths, local space) around the collider's centre.
class BoxCollider final : public Collider {
  PLATFORM_OBJECT(BoxCollider)
 public:
  const Vec3& size() const { return _size; }
  void size(const Vec3& value);

  ColliderGeometry ShapeGeometry(const Vec3& scale) const override;

 private:
  Vec3 _size{1.0f};
};

}  // namespace platform
