/*
 * Each frame turns the object by the controller's speed and adds the same angle to a counter that
 * triggers the payout through CoreManager. Speed and income are read afresh from the controller,
 * so rank changes take effect without notifying the box.
 */
#include "framework/rank/Box.h"

#include "framework/core/CoreManager.h"
#include "framework/rank/BoxController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(Samples::Demo::Box, "Samples::Demo::Box") {
  using Samples::Demo::Box;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("_boxController", &Box::_boxController, kPrivate)
      .Field("angleCounter", &Box::angleCounter, kPublicAuthored);
}

namespace Samples::Demo {

void Box::Start() {
  _boxController = BoxController::Instance();
}

void Box::Update() {
  BoxController* controller = _boxController.Get();
  if (!controller) return;
  const float degrees = controller->Speed() * platform::Time::deltaTime();
  transform()->Rotate(platform::Vec3(0.0f, degrees, 0.0f), platform::Space::Self);
  angleCounter += degrees;
  if (angleCounter >= 360.0f) {
    // At 350 degrees a step of 20 gives 370, which pays once and restarts from 0, not 10.
    angleCounter = 0;
    if (Managers::CoreManager* core = Managers::CoreManager::Instance()) {
      core->EarnMoney(controller->Income());
    }
  }
}

}  // namespace Samples::Demo
