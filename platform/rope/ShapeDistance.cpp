/*
 * Computes the signed distance, normal and nearest surface point for a sphere, capsule or box.
 * Spheres and capsules both end in ToSphere, while a box is solved in its own frame and the result
 * turned back to world space.
 */
#include "platform/rope/ShapeDistance.h"

#include <cmath>

namespace platform::rope {
namespace {

SurfaceDistance ToSphere(const Vec3& center, float radius, const Vec3& point) {
  SurfaceDistance out;
  const Vec3 offset = point - center;
  const float length = glm::length(offset);
  // At the centre no direction is defined, so up is used instead of dividing by zero.
  out.normal = length > 1e-7f ? offset / length : Vec3(0.0f, 1.0f, 0.0f);
  out.distance = length - radius;
  out.surface = center + out.normal * radius;
  return out;
}

}  // namespace

SurfaceDistance DistanceToShape(const ColliderGeometry& shape, const Vec3& position,
                                const Mat3& axes, const Vec3& point) {
  switch (shape.kind) {
    case ColliderGeometry::Kind::Sphere:
      return ToSphere(position, shape.radius, point);
    case ColliderGeometry::Kind::Capsule: {
      // A capsule acts as a sphere centred on the nearest point of its core segment. With
      // halfHeight 1 and radius 0.5, a point 3 along the axis clamps to 1, giving distance 1.5.
      const Vec3 axis = axes[shape.axis];
      const float along =
          glm::clamp(glm::dot(point - position, axis), -shape.halfHeight, shape.halfHeight);
      return ToSphere(position + axis * along, shape.radius, point);
    }
    case ColliderGeometry::Kind::Box:
      break;
  }
  const Vec3 local = (point - position) * axes;  // transposed: into the box's frame
  const Vec3& half = shape.halfExtents;
  const Vec3 clamped = glm::clamp(local, -half, half);
  SurfaceDistance out;
  if (clamped != local) {
    const Vec3 offset = local - clamped;
    const float length = glm::length(offset);
    out.distance = length;
    out.normal = axes * (offset / length);
    out.surface = position + axes * clamped;
    return out;
  }
  // Inside: leave through the nearest face.
  const Vec3 depth = half - glm::abs(local);
  int face = 0;
  if (depth.y < depth[face]) face = 1;
  if (depth.z < depth[face]) face = 2;
  Vec3 normal(0.0f);
  normal[face] = local[face] >= 0.0f ? 1.0f : -1.0f;
  Vec3 surface = local;
  surface[face] = half[face] * normal[face];
  out.distance = -depth[face];
  out.normal = axes * normal;
  out.surface = position + axes * surface;
  return out;
}

}  // namespace platform::rope
