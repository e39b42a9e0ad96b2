/*
 * Both trigger callbacks share one helper and differ only in the flag they pass: it checks the
 * tag, climbs from the collider to the owning peg, and leaves the switching to that peg.
 */
#include "game/gameplay/PegStrandColliderTrigger.h"

#include "game/gameplay/Peg.h"
#include "platform/physics/Collider.h"

PLATFORM_REGISTER_TYPE(Game::PegStrandColliderTrigger, "Game::PegStrandColliderTrigger") {
  type.Base<platform::Component>();
}

namespace Game {

namespace {
void SwitchStrand(const platform::Collider& other, bool enabled) {
  const platform::SceneObject* object = other.sceneObject();
  if (!object->CompareTag("Peg")) return;
  if (Peg* peg = object->GetComponentInParent<Peg>(true)) peg->SetStrandColliderEnabled(enabled);
}
}  // namespace

void PegStrandColliderTrigger::OnTriggerEnter(platform::Collider& other) {
  SwitchStrand(other, false);
}

void PegStrandColliderTrigger::OnTriggerExit(platform::Collider& other) {
  SwitchStrand(other, true);
}

}  // namespace Game
