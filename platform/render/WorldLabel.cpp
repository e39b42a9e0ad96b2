/*
 * Keeps a label in the render system's list between enable and disable; leaving copes with a
 * system already gone.
 */
#include "platform/render/WorldLabel.h"

#include "platform/render/RenderSystem.h"

namespace platform {

PLATFORM_REGISTER_TYPE(WorldLabel, "platform::WorldLabel") {
  type.Base<Component>();
}

void WorldLabel::OnEnable() {
  RenderSystem::Get().Register(*this);
}

void WorldLabel::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

}  // namespace platform
