/*
 * Turns trigger contacts into zone events and panel visibility. Both handlers check the tag and
 * _isPlayerInside, so enter and exit events strictly alternate, beginning with an enter.
 */
#include "game/gameplay/UpgradeUIActivator.h"

#include "game/gameplay/IUpgradePanel.h"
#include "platform/physics/Collider.h"

PLATFORM_REGISTER_TYPE(Game::UpgradeUIActivator, "Game::UpgradeUIActivator") {
  using Game::UpgradeUIActivator;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("tagToActivate", &UpgradeUIActivator::tagToActivate)
      .Field("_isPlayerInside", &UpgradeUIActivator::_isPlayerInside, kPrivate)
      .Field("OnUpgradeZoneEnter", &UpgradeUIActivator::OnUpgradeZoneEnter, kPublic)
      .Field("OnUpgradeZoneExit", &UpgradeUIActivator::OnUpgradeZoneExit, kPublic);
}

namespace Game {

void UpgradeUIActivator::OnTriggerEnter(platform::Collider& other) {
  if (!other.sceneObject()->CompareTag(tagToActivate) || _isPlayerInside) return;
  // Set before the raise, so that handlers already read IsPlayerInside() as true; the exit path
  // clears it in the same order.
  _isPlayerInside = true;
  OnUpgradeZoneEnter.Raise();
  // With no current panel the event has still gone out and the state is kept.
  if (IUpgradePanel* panel = IUpgradePanel::Current()) panel->SetActive(true);
}

void UpgradeUIActivator::OnTriggerExit(platform::Collider& other) {
  if (!other.sceneObject()->CompareTag(tagToActivate) || !_isPlayerInside) return;
  _isPlayerInside = false;
  OnUpgradeZoneExit.Raise();
  if (IUpgradePanel* panel = IUpgradePanel::Current()) panel->SetActive(false);
}

}  // namespace Game
