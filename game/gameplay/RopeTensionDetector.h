#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// A marker carried by the authored rope set-up; it has no state and no behaviour.
class RopeTensionDetector final : public platform::Component {
  PLATFORM_OBJECT(RopeTensionDetector)
};

}  // namespace Game
