#pragma once
// Components the framework ships without fields or behaviour: scenes may carry them as
// markers.
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

/// Marker for objects whose materials are generated at authoring time.
class MaterialGenerator final : public platform::Component {
  PLATFORM_OBJECT(MaterialGenerator)
};

namespace Helpers {
/// Marker for the camera rig used to take pictures at authoring time.
class Photographer final : public platform::Component {
  PLATFORM_OBJECT(Photographer)
};
}  // namespace Helpers

namespace HarborTemplate::Helper {
/// Marker of the runner template's scale-up effect.
class ScaleUpEffect final : public platform::Component {
  PLATFORM_OBJECT(ScaleUpEffect)
};
}  // namespace HarborTemplate::Helper
