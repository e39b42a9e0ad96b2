#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

class BoxController;

namespace Samples::Demo {

/// One cube of the rank demonstration: turns about its own up axis at the
/// controller's speed and earns the controller's income once per full turn (the
/// excess of a turn is dropped).
class Box final : public platform::Component {
  PLATFORM_OBJECT(Box)
 public:
  /// Degrees turned since the last payout.
  float angleCounter = 0;

  void Start() override;
  void Update() override;

 private:
  platform::Ref<BoxController> _boxController;
};

}  // namespace Samples::Demo
