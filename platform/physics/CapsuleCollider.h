#pragma once
#include "platform/physics/Collider.h"

namespace platform {

/// A capsule of `radius` and total `height` (end to end) along local axis `direction`
/// (0 x, 1 y, 2 z). A height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
  PLATFORM_OBJECT(CapsuleCollider)
 public:
  float radius() const { return _radius; }
  void radius(float value);
  float height() const { return _height; }
  void height(float value);
  int direction() const { return _direction; }
  /// Sets the axis; values outside 0..2 are refused with an error.
  void direction(int value);

  ColliderGeometry ShapeGeometry(const Vec3& scale) const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

}  // namespace platform
