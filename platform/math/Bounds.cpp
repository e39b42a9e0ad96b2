/*
 * Works on the box through its corners, which are rebuilt from centre and half-size on each call.
 * Encapsulate merges corners and stores them back through SetMinMax, while Expand touches only the
 * extents and so leaves the centre in place.
 */
#include "platform/math/Bounds.h"

#include "platform/math/Vector.h"

namespace platform {

Bounds Bounds::FromMinMax(const Vec3& minCorner, const Vec3& maxCorner) {
  Bounds bounds;
  bounds.SetMinMax(minCorner, maxCorner);
  return bounds;
}

// Corners at 1 and 5 on an axis give extent 2 and centre 3; swapped corners are not sorted and
// give negative extents.
void Bounds::SetMinMax(const Vec3& minCorner, const Vec3& maxCorner) {
  extents = (maxCorner - minCorner) * 0.5f;
  center = minCorner + extents;
}

// A default box is the point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vec3& point) {
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::Expand(float amount) {
  extents += Vec3(amount * 0.5f);
}

void Bounds::Expand(const Vec3& amount) {
  extents += amount * 0.5f;
}

bool Bounds::Contains(const Vec3& point) const {
  const Vec3 lo = min();
  const Vec3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
         point.z >= lo.z && point.z <= hi.z;
}

// A gap on one axis separates the boxes, so all three must overlap.
bool Bounds::Intersects(const Bounds& other) const {
  const Vec3 lo = min();
  const Vec3 hi = max();
  const Vec3 otherLo = other.min();
  const Vec3 otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& point) const {
  return glm::clamp(point, min(), max());
}

float Bounds::SqrDistance(const Vec3& point) const {
  return SqrMagnitude(ClosestPoint(point) - point);
}

}  // namespace platform
