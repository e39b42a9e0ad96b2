/*
 * Keeps three parallel lists, filled together at creation: the rigid bodies and the local position
 * and rotation each one had then. Die() switches the animator off and the bodies to simulation;
 * Revive() walks the lists to undo that and switches the animator back on last. Both rely on
 * OnCreate having run, and neither changes the lists.
 */
#include "framework/helpers/RagdollKiller.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(Helpers::RagdollKiller, "Helpers::RagdollKiller") {
  using Helpers::RagdollKiller;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("forcePerBone", &RagdollKiller::forcePerBone)
      .Field("_localPositions", &RagdollKiller::_localPositions, kPrivate)
      .Field("_localRotations", &RagdollKiller::_localRotations, kPrivate)
      .Field("_bodies", &RagdollKiller::_bodies, kPrivate)
      .Field("_animator", &RagdollKiller::_animator, kPrivate)
      .Operation("Die", &RagdollKiller::Die)
      .Operation("Revive", &RagdollKiller::Revive);
}

namespace Helpers {

namespace {

/// The bodies on `object` and its descendants whose own active flags are set. Judged by
/// the flags, not by activeInHierarchy: at creation the children may not be live yet.
void GatherBodies(const platform::SceneObject& object, std::vector<platform::RigidBody*>& out) {
  object.GetComponents(out);
  for (const platform::Transform* child : object.transform()->children()) {
    // An inactive child cuts off its whole subtree: a body below it is left out even if its own
    // object is active. The flag of the starting object itself is not looked at.
    if (child->sceneObject()->activeSelf()) GatherBodies(*child->sceneObject(), out);
  }
}

}  // namespace

void RagdollKiller::OnCreate() {
  _animator = GetComponent<platform::Animator>();
  std::vector<platform::RigidBody*> found;
  GatherBodies(*sceneObject(), found);
  for (platform::RigidBody* body : found) {
    // Kinematic bodies follow their transforms, so the animation can pose the bones until Die().
    body->isKinematic(true);
    _bodies.emplace_back(body);
    _localPositions.push_back(body->transform()->localPosition());
    _localRotations.push_back(body->transform()->localRotation());
  }
}

void RagdollKiller::Die() {
  // The animator goes first, so that it does not keep posing bones that physics is about to move.
  if (platform::Animator* animator = _animator.Get()) animator->enabled(false);
  for (const platform::Ref<platform::RigidBody>& entry : _bodies) {
    platform::RigidBody* body = entry.Get();
    if (!body) continue;
    // Must come before the push: forces do not move a kinematic body.
    body->isKinematic(false);
    body->AddForce(forcePerBone, platform::ForceMode::Force);
  }
}

void RagdollKiller::Revive() {
  for (std::size_t i = 0; i < _bodies.size(); ++i) {
    platform::RigidBody* body = _bodies[i].Get();
    // Skipping by index, not removing the entry, keeps the later bodies paired with their own
    // poses.
    if (!body) continue;
    body->velocity(platform::Vec3(0.0f));
    body->angularVelocity(platform::Vec3(0.0f));
    body->isKinematic(true);
    body->transform()->SetLocalPositionAndRotation(_localPositions[i], _localRotations[i]);
  }
  if (platform::Animator* animator = _animator.Get()) animator->enabled(true);
}

}  // namespace Helpers
