#include "platform/render/Light.h"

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

}  // namespace platform
