#pragma once
#include "game/gameplay/Preset.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/RopeCollider.h"

namespace Game {

/// The head of a peg, on the head template: the rope touches it through its rope
/// collider; when cut it flies off away from the avatar, fades, shrinks and destroys itself.
class PegHead final : public platform::Component {
  PLATFORM_OBJECT(PegHead)
 public:
  /// Switches the head's rope collider (found again on this object if the reference
  /// is missing).
  void SetStrandCollider(bool value);
  /// The flight: layer "PegHeadDead", detached keeping its world pose, every renderer's
  /// colour tweened to `color` over `duration`, the rope collider removed, a body added
  /// and flung with `force` up and half-way away from the avatar, then a shrink to
  /// `targetScale` over `scaleDuration` starting after `destroyDelay`, after which the
  /// head's scene object is destroyed.
  void Cut(const platform::Color& color, float duration, float force,
           const platform::Vec3& targetScale, float scaleDuration, float destroyDelay);

  /// Raised at start, when the head comes to life: before the next physics step, while
  /// the stem still stands in its recorded pose, so a joint rebuilt from here keeps its
  /// rest pose upright.
  platform::AuthoredEvent<> onHeadAlive;

  void Start() override;

  /// Gives the configurable joint the head sits on (on its own object, else the nearest
  /// ancestor's: the stem's) the settings of `preset`, when the preset can be applied to
  /// that joint; otherwise does nothing. `preset` may also be a scene object carrying the
  /// preset, as a template reference names its root. The joint's collision switch is
  /// left as it is: the peg's lock state owns it. Bound in content with the preset as
  /// argument.
  void ApplyPreset(platform::Object* preset);

  platform::RopeCollider* strandCollider() const { return _strandCollider.Get(); }

 private:
  platform::Ref<platform::RopeCollider> _strandCollider;
};

}  // namespace Game
