#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// A trigger volume inside which the rope passes through the heads of pegs: a peg's
/// tagged collider entering switches its head's rope collider off, leaving switches it on.
class PegStrandColliderTrigger final : public platform::Component {
  PLATFORM_OBJECT(PegStrandColliderTrigger)
 public:
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace Game
