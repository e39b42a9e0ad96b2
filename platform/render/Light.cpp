/*
 * Registers the light's settings and its two enums for reflection, and keeps the light in the
 * render system's list between OnEnable and OnDisable. The settings are plain public fields, so a
 * change to them triggers nothing here.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Light, "platform::Light") {
  type.Base<Component>()
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);
}

void Light::OnEnable() {
  RenderSystem::Get().Register(*this);
}

void Light::OnDisable() {
  // Find may return null where Get returns a reference; with no render system there is no list to
  // leave.
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::LightType, "platform::LightType",
                       {"Spot", platform::LightType::Spot},
                       {"Directional", platform::LightType::Directional},
                       {"Point", platform::LightType::Point});

PLATFORM_REGISTER_ENUM(platform::LightShadows, "platform::LightShadows",
                       {"None", platform::LightShadows::None},
                       {"Hard", platform::LightShadows::Hard},
                       {"Soft", platform::LightShadows::Soft});
