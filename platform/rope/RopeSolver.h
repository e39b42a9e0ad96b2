#pragma once
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/RopeTypes.h"

namespace platform {

/// Groups the ropes on its object and below it for their collision event: after each
/// rope step (in FramePhase::RopeEvents) it raises OnCollision once with the contacts of
/// all its ropes, ropes in the order they were enabled. Contacts whose collider was
/// destroyed or switched off since the step are left out.
class RopeSolver final : public Component {
  PLATFORM_OBJECT(RopeSolver)
 public:
  CallbackList<const std::vector<RopeContact>&> OnCollision;
};

}  // namespace platform
