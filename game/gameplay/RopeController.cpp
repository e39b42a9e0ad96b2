/*
 * Finds the rope on its own object, then walks the rope's elements once and builds a child object
 * with a RopeElementTrigger for each; without a rope nothing is made.
 */
#include "game/gameplay/RopeController.h"

#include <string>

#include "game/gameplay/RopeElementTrigger.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Game::RopeController, "Game::RopeController") {
  using Game::RopeController;
  type.Base<platform::Component>()
      .Field("triggerRange", &RopeController::triggerRange)
      .Field("_rope", &RopeController::_rope, platform::reflect::kPrivate);
}

namespace Game {

void RopeController::OnCreate() {
  _rope = GetComponent<platform::Rope>();
}

void RopeController::Start() {
  platform::Rope* rope = _rope.Get();
  if (!rope) return;
  const auto& elements = rope->elements();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    platform::SceneObject* holder =
        platform::SceneObject::Create("elementTrigger" + std::to_string(i));
    auto* trigger = holder->AddComponent<RopeElementTrigger>();
    // The trigger stores its own copy of the element, so it stays on the same two particles
    // whatever later happens to the rope's list.
    trigger->SetupElement(elements[i], rope, triggerRange);
    holder->transform()->SetParent(transform());
  }
}

}  // namespace Game
