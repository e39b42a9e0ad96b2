#pragma once
#include <string>

#include "framework/core/IAction.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// The upgrade zone: a trigger volume that shows the upgrade panel while a collider
/// tagged `tagToActivate` stands inside it. A second tagged collider entering while
/// one is inside, and exits of untagged colliders, change nothing.
class UpgradeUIActivator final : public platform::Component, public Core::Interfaces::IAction {
  PLATFORM_OBJECT(UpgradeUIActivator)
 public:
  std::string tagToActivate = "Player";
  /// Raised when the tagged collider enters, before the panel is shown.
  platform::CallbackList<> OnUpgradeZoneEnter;
  /// Raised when it leaves, before the panel is hidden.
  platform::CallbackList<> OnUpgradeZoneExit;

  bool IsPlayerInside() const { return _isPlayerInside; }

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  bool _isPlayerInside = false;
};

}  // namespace Game
