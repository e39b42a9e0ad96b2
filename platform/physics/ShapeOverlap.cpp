// Boolean overlap tests between collider shapes. A trigger asks only "overlapping or
// not", so it is spared the contact generation's penetration depth and manifold points.
#include "platform/physics/internal/ShapeOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>

namespace platform::physics {

namespace {

// Added to the absolute rotation: for nearly parallel edges the cross axis vanishes and
// its test would compare rounding noise with zero.
constexpr float kParallelSlack = 1e-5f;

// Separating axes of two boxes: the three face normals of each and the nine edge-edge
// crosses. The boxes overlap when no axis separates their projections.
bool BoxesOverlap(const btBoxShape& a, const btTransform& poseA, const btBoxShape& b,
                  const btTransform& poseB) {
  const btVector3 extentA = a.getHalfExtentsWithMargin();
  const btVector3 extentB = b.getHalfExtentsWithMargin();
  const btMatrix3x3& basisA = poseA.getBasis();
  const btMatrix3x3& basisB = poseB.getBasis();
  // B's axes and centre in A's frame.
  const btMatrix3x3 rotation = basisA.transposeTimes(basisB);
  const btVector3 offset = basisA.transpose() * (poseB.getOrigin() - poseA.getOrigin());
  btMatrix3x3 absolute;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) absolute[i][j] = std::fabs(rotation[i][j]) + kParallelSlack;
  }
  for (int i = 0; i < 3; ++i) {
    const float reach = extentA[i] + extentB.dot(absolute[i]);
    if (std::fabs(offset[i]) >= reach) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float reachA =
        extentA[0] * absolute[0][j] + extentA[1] * absolute[1][j] + extentA[2] * absolute[2][j];
    const float along =
        offset[0] * rotation[0][j] + offset[1] * rotation[1][j] + offset[2] * rotation[2][j];
    if (std::fabs(along) >= reachA + extentB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float reachA = extentA[i1] * absolute[i2][j] + extentA[i2] * absolute[i1][j];
      const float reachB = extentB[j1] * absolute[i][j2] + extentB[j2] * absolute[i][j1];
      const float along = offset[i2] * rotation[i1][j] - offset[i1] * rotation[i2][j];
      if (std::fabs(along) >= reachA + reachB) return false;
    }
  }
  return true;
}

bool SphereOverlapsBox(const btSphereShape& sphere, const btTransform& poseSphere,
                       const btBoxShape& box, const btTransform& poseBox) {
  // The box as the contact generation sees it against a round shape: its core, rounded
  // by its margin.
  const btVector3 core = box.getImplicitShapeDimensions();
  const btVector3 centre = poseBox.invXform(poseSphere.getOrigin());
  btVector3 nearest = centre;
  nearest.setMax(-core);
  nearest.setMin(core);
  const float reach = sphere.getRadius() + box.getMargin();
  return (centre - nearest).length2() < reach * reach;
}

// Any two convex shapes: the distance between their cores, without margins, against
// the margins' sum. Cores that intersect overlap at any margin.
bool ConvexOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                   const btTransform& poseB) {
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
  if (!btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, result)) return true;
  return result.distance < a.getMargin() + b.getMargin();
}

}  // namespace

bool ShapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB) {
  const int kindA = a.getShapeType();
  const int kindB = b.getShapeType();
  if (kindA == SPHERE_SHAPE_PROXYTYPE && kindB == SPHERE_SHAPE_PROXYTYPE) {
    const float reach = static_cast<const btSphereShape&>(a).getRadius() +
                        static_cast<const btSphereShape&>(b).getRadius();
    return (poseA.getOrigin() - poseB.getOrigin()).length2() < reach * reach;
  }
  if (kindA == BOX_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE) {
    return BoxesOverlap(static_cast<const btBoxShape&>(a), poseA, static_cast<const btBoxShape&>(b),
                        poseB);
  }
  if (kindA == SPHERE_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE) {
    return SphereOverlapsBox(static_cast<const btSphereShape&>(a), poseA,
                             static_cast<const btBoxShape&>(b), poseB);
  }
  if (kindA == BOX_SHAPE_PROXYTYPE && kindB == SPHERE_SHAPE_PROXYTYPE) {
    return SphereOverlapsBox(static_cast<const btSphereShape&>(b), poseB,
                             static_cast<const btBoxShape&>(a), poseA);
  }
  if (!a.isConvex() || !b.isConvex()) return false;
  return ConvexOverlap(static_cast<const btConvexShape&>(a), poseA,
                       static_cast<const btConvexShape&>(b), poseB);
}

}  // namespace platform::physics
