#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/RopeCollider.h"

namespace Game {

/// The head of a peg, on the head template: the rope touches it through its rope
/// collider; when cut it flies off toward the avatar, fades, shrinks and destroys itself.
class PegHead final : public platform::Component {
  PLATFORM_OBJECT(PegHead)
 public:
  /// Switches the head's rope collider (found again on this object if the reference
  /// is missing).
  void SetStrandCollider(bool value);
  /// The flight: layer "PegHeadDead", detached keeping its world pose, every renderer's
  /// colour tweened to `color` over `duration`, the rope collider removed, a body added
  /// and flung with `force` up and half-way toward the avatar, then a shrink to
  /// `targetScale` over `scaleDuration` starting after `destroyDelay`, after which the
  /// head's scene object is destroyed.
  void Cut(const platform::Color& color, float duration, float force,
           const platform::Vec3& targetScale, float scaleDuration, float destroyDelay);

  platform::RopeCollider* strandCollider() const { return _strandCollider.Get(); }

 private:
  platform::Ref<platform::RopeCollider> _strandCollider;
};

}  // namespace Game
