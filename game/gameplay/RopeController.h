#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/Rope.h"

namespace Game {

/// Gives every segment of the rope on its object a trigger volume of its own, made
/// once at start ("elementTrigger0", "elementTrigger1", ... children of this object);
/// later changes of the rope's topology are not followed.
class RopeController final : public platform::Component {
  PLATFORM_OBJECT(RopeController)
 public:
  /// Width of each segment volume.
  float triggerRange = 2;

  void OnCreate() override;
  void Start() override;

 private:
  platform::Ref<platform::Rope> _rope;
};

}  // namespace Game
