#pragma once
// A peg as the game builds one: a 1 m stem on a sprung joint at its foot (free to tilt
// about x and z within a limit, locked otherwise), optionally with a head sphere on top.
// Shared by the physics and rope tests and benchmarks.
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace testsupport {

struct PegShape {
  float stemWidth = 0.2f;
  float mass = 1.0f;
  float limitDegrees = 40.0f;
  platform::SoftJointLimitSpring spring{60.0f, 2.0f};
  /// Radius of the head sphere, 0.6 m above the stem's centre; 0 for no head.
  float headRadius = 0.0f;
};

/// The stem (the head, if any, is its only child).
inline platform::SceneObject* MakeJointedPeg(const platform::Vec3& foot,
                                             const PegShape& shape = {}) {
  using namespace platform;
  SceneObject* stem = SceneObject::Create("Stem");
  stem->transform()->position(foot + Vec3(0, 0.5f, 0));
  stem->AddComponent<BoxCollider>()->size(Vec3(shape.stemWidth, 1, shape.stemWidth));
  stem->AddComponent<RigidBody>()->mass(shape.mass);
  auto* joint = stem->AddComponent<ConfigurableJoint>();
  joint->anchor(Vec3(0, -0.5f, 0));
  joint->xMotion(JointMotion::Locked);
  joint->yMotion(JointMotion::Locked);
  joint->zMotion(JointMotion::Locked);
  joint->angularXMotion(JointMotion::Limited);
  joint->angularYMotion(JointMotion::Locked);
  joint->angularZMotion(JointMotion::Limited);
  joint->lowAngularXLimit({-shape.limitDegrees});
  joint->highAngularXLimit({shape.limitDegrees});
  joint->angularZLimit({shape.limitDegrees});
  joint->angularXLimitSpring(shape.spring);
  joint->angularYZLimitSpring(shape.spring);
  if (shape.headRadius > 0) {
    SceneObject* head = SceneObject::Create("Head");
    head->transform()->SetParent(stem->transform(), false);
    head->transform()->localPosition(Vec3(0, 0.6f, 0));
    head->AddComponent<SphereCollider>()->radius(shape.headRadius);
  }
  return stem;
}

}  // namespace testsupport
