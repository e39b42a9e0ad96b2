#pragma once
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class Rope;

/// One segment of a rope: a distance constraint between two consecutive particles.
struct RopeElement {
  int particle1 = 0;
  int particle2 = 0;
  /// The segment's length in the blueprint, before the stretching scale.
  float restLength = 0.0f;
};

/// A particle touching (or about to touch) a rope collider, as the rope step left it.
struct RopeContact {
  /// Signed distance between the particle's surface and the collider's (negative when
  /// penetrating).
  float distance = 0.0f;
  /// Index of the rope collider in the rope collider registry (RopeColliders::Get).
  int colliderIndex = -1;
  /// Index of the particle in its rope.
  int particleIndex = -1;
  /// Unit normal of the collider's surface, pointing towards the particle.
  Vec3 normal{0.0f};
  /// The nearest point of the collider's surface.
  Vec3 point{0.0f};
  /// The rope the particle belongs to; valid during the event only.
  Rope* rope = nullptr;
};

/// Pins one particle to a point of a transform (and to its rigid body, two-way, when
/// the transform carries or hangs under one).
struct RopeAttachment {
  PLATFORM_RECORD(RopeAttachment)
  int particle = 0;
  Ref<Transform> target;
  /// The point in the target's local space.
  Vec3 localOffset{0.0f};
};

}  // namespace platform
