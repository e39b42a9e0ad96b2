/*
 * Lists the effect with the render system on enable and removes it on disable, if the system still
 * exists.
 */
#include "platform/render/ImageEffect.h"

#include "platform/render/RenderSystem.h"

PLATFORM_REGISTER_TYPE(platform::ImageEffect, "platform::ImageEffect") {
  type.Base<platform::Component>();
}

namespace platform {

void ImageEffect::OnEnable() {
  RenderSystem::Get().Register(*this);
}

void ImageEffect::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

}  // namespace platform
