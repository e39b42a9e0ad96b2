#pragma once
// Whether two collider shapes overlap, without contact points: what a trigger needs.
// Internal to platform/physics.
#include <btBulletCollisionCommon.h>

namespace platform::physics {

/// Whether the shapes (boxes, spheres, capsules as the world builds them) at these world
/// poses overlap; touching does not count. Each shape is taken as the contact generation
/// takes it: a box as its full half extents, a sphere or capsule as its core swept by
/// its margin, so a pair overlaps here exactly when the contact generation would find
/// it penetrating.
bool ShapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                   const btTransform& poseB);

}  // namespace platform::physics
