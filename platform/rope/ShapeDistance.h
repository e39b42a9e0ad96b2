#pragma once
#include <cmath>

#include "platform/physics/Collider.h"

namespace platform::rope {

/// Signed distance from `point` to the surface of a shape (negative inside), with the
/// surface normal pointing towards the point and the nearest surface point.
struct SurfaceDistance {
  float distance = 0.0f;
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec3 surface{0.0f};
};

// The solver's inner loop calls these once per particle and substep; forced inline so
// the shape's kind is decided once per collider, outside that loop.
#if defined(__GNUC__)
#define PLATFORM_ROPE_INLINE inline __attribute__((always_inline))
#else
#define PLATFORM_ROPE_INLINE inline
#endif

/// The distance from `point` to a sphere's surface, for the solver's inner loop: returns
/// false, leaving `out` as it was, when the point is `reach` or more from the surface
/// (most points are, and the square root is then never taken).
PLATFORM_ROPE_INLINE bool NearSphere(const Vec3& center, float radius, const Vec3& point,
                                     float reach, SurfaceDistance& out) {
  const Vec3 offset = point - center;
  const float squared = glm::dot(offset, offset);
  const float outer = radius + reach;
  if (squared >= outer * outer) return false;
  const float length = std::sqrt(squared);
  out.normal = length > 1e-7f ? offset * (1.0f / length) : Vec3(0.0f, 1.0f, 0.0f);
  out.distance = length - radius;
  out.surface = center + out.normal * radius;
  return true;
}

/// As NearSphere, for a capsule placed by `position` and `axes`.
PLATFORM_ROPE_INLINE bool NearCapsule(const ColliderGeometry& shape, const Vec3& position,
                                      const Mat3& axes, const Vec3& point, float reach,
                                      SurfaceDistance& out) {
  const Vec3 axis = axes[shape.axis];
  const float along =
      glm::clamp(glm::dot(point - position, axis), -shape.halfHeight, shape.halfHeight);
  return NearSphere(position + axis * along, shape.radius, point, reach, out);
}

/// As NearSphere, for a box placed by `position` and `axes`.
PLATFORM_ROPE_INLINE bool NearBox(const ColliderGeometry& shape, const Vec3& position,
                                  const Mat3& axes, const Vec3& point, float reach,
                                  SurfaceDistance& out) {
  const Vec3 local = (point - position) * axes;  // transposed: into the box's frame
  const Vec3& half = shape.halfExtents;
  const Vec3 outside = glm::abs(local) - half;
  if (glm::max(outside.x, glm::max(outside.y, outside.z)) >= reach) return false;
  const int beyond = (outside.x > 0.0f) + (outside.y > 0.0f) + (outside.z > 0.0f);
  if (beyond == 1) {
    // Facing one face (a rope on the ground): the distance is along that face's axis.
    const int face = outside.x > 0.0f ? 0 : (outside.y > 0.0f ? 1 : 2);
    out.distance = outside[face];
    out.normal = local[face] >= 0.0f ? axes[face] : -axes[face];
    out.surface = point - out.normal * out.distance;
    return true;
  }
  const Vec3 clamped = glm::clamp(local, -half, half);
  if (beyond > 0) {
    const Vec3 offset = local - clamped;
    const float squared = glm::dot(offset, offset);
    if (squared >= reach * reach) return false;
    const float length = std::sqrt(squared);
    out.distance = length;
    out.normal = axes * (offset * (1.0f / length));
    out.surface = position + axes * clamped;
    return true;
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
  return true;
}

/// NearSphere, NearCapsule or NearBox by the shape's kind; `position` and `axes` (the
/// rotation as a matrix) place the shape, `shape` gives its kind and dimensions.
inline bool NearShape(const ColliderGeometry& shape, const Vec3& position, const Mat3& axes,
                      const Vec3& point, float reach, SurfaceDistance& out) {
  switch (shape.kind) {
    case ColliderGeometry::Kind::Sphere:
      return NearSphere(position, shape.radius, point, reach, out);
    case ColliderGeometry::Kind::Capsule:
      return NearCapsule(shape, position, axes, point, reach, out);
    case ColliderGeometry::Kind::Box:
      break;
  }
  return NearBox(shape, position, axes, point, reach, out);
}

}  // namespace platform::rope
