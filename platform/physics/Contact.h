#pragma once
#include <vector>

#include "platform/math/Types.h"

namespace platform {

class Collider;
class RigidBody;

/// One point of a contact, in world space.
struct ContactPoint {
  Vec3 point{0.0f};
  /// Unit normal pointing from the other collider towards this one.
  Vec3 normal{0.0f};
  /// Signed distance of the surfaces (negative when penetrating).
  float separation = 0.0f;
};

/// A contact as one side sees it, passed to OnContactBegin / OnContactEnd. The
/// pointers are valid only during the hook; keep Refs to hold on to the objects.
struct Contact {
  /// The other side's collider.
  Collider* collider = nullptr;
  /// This side's collider.
  Collider* thisCollider = nullptr;
  /// The other side's rigid body, or nullptr for a static collider.
  RigidBody* rigidbody = nullptr;
  /// The touching points (empty for an ended contact).
  std::vector<ContactPoint> points;
  /// The first point's normal (zero for an ended contact).
  Vec3 normal{0.0f};
  /// Velocity of the other side relative to this side at the first point, as the step
  /// that found the contact began (the approach, not the rebound).
  Vec3 relativeVelocity{0.0f};
  /// Total impulse the solver applied in the last step, towards this side.
  Vec3 impulse{0.0f};
};

}  // namespace platform
