#include "game/gameplay/PlayerRange.h"

#include "game/gameplay/Peg.h"
#include "game/gameplay/PegHead.h"

PLATFORM_REGISTER_TYPE(Game::PlayerRange, "Game::PlayerRange") {
  using Game::PlayerRange;
  type.Base<platform::Component>()
      .Field("sphereCollider", &PlayerRange::sphereCollider)
      .Field("range", &PlayerRange::range)
      .Operation("ApplyRange", &PlayerRange::ApplyRange);
}

namespace Game {

void PlayerRange::OnRangeSlider(const platform::Slider& slider) {
  range = slider.value();
  ApplyRange();
}

void PlayerRange::ApplyRange() {
  if (!sphereCollider) sphereCollider = GetComponent<platform::SphereCollider>();
  if (platform::SphereCollider* sphere = sphereCollider.Get()) sphere->radius(range);
}

// Authored values take effect when the avatar comes to life (there is no editor to
// apply them while editing).
void PlayerRange::OnCreate() {
  ApplyRange();
}

void PlayerRange::OnTriggerExit(platform::Collider& other) {
  const platform::SceneObject* object = other.sceneObject();
  if (!object->CompareTag("Peg") && !object->CompareTag("PegStatic")) return;
  // A peg's tagged colliders sit on its stem or look-alike, below the peg itself.
  Peg* peg = object->GetComponentInParent<Peg>(true);
  if (peg && peg->sceneObject()->GetComponentInChildren<PegHead>()) peg->FixRotation();
}

}  // namespace Game
