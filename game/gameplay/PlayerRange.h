#pragma once
#include "platform/core/Component.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"

namespace Game {

/// A trigger sphere carried with the avatar: a peg that leaves it, while it has a head,
/// is put back in its rest pose. Entering has no effect.
class PlayerRange final : public platform::Component {
  PLATFORM_OBJECT(PlayerRange)
 public:
  /// The sphere; when unset, the one on this scene object (taken on first use).
  platform::Ref<platform::SphereCollider> sphereCollider;
  /// The sphere's radius.
  float range = 2;

  /// Takes the slider's value as `range` and applies it.
  void OnRangeSlider(const platform::Slider& slider);
  /// Gives the sphere the radius `range`.
  void ApplyRange();

  void OnCreate() override;
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace Game
