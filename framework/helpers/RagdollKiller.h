#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Animator.h"

namespace Helpers {

/// Switches a character between animation and a physics ragdoll. At creation every
/// rigid body on its object and active descendants is made kinematic and its local
/// pose recorded. Die() hands the bones to physics with a push of `forcePerBone`
/// each; Revive() stills them, puts every bone back to its recorded pose and resumes
/// the animation.
class RagdollKiller final : public platform::Component {
  PLATFORM_OBJECT(RagdollKiller)
 public:
  platform::Vec3 forcePerBone{0, 50, 0};

  void Die();
  void Revive();

  void OnCreate() override;

 private:
  // Recorded poses, index for index with _bodies.
  std::vector<platform::Vec3> _localPositions;
  std::vector<platform::Quat> _localRotations;
  std::vector<platform::Ref<platform::RigidBody>> _bodies;
  platform::Ref<platform::Animator> _animator;
};

}  // namespace Helpers
