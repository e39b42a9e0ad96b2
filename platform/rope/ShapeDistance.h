#pragma once
#include "platform/physics/Collider.h"

namespace platform::rope {

/// Signed distance from `point` to the surface of a shape (negative inside), with the
/// surface normal pointing towards the point and the nearest surface point.
struct SurfaceDistance {
  float distance = 0.0f;
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec3 surface{0.0f};
};

/// `position` and `axes` (the rotation as a matrix) place the shape; the kind and
/// dimensions come from `shape`.
SurfaceDistance DistanceToShape(const ColliderGeometry& shape, const Vec3& position,
                                const Mat3& axes, const Vec3& point);

}  // namespace platform::rope
