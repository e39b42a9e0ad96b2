#pragma once
#include <string>

#include "platform/core/SceneObject.h"

namespace Helpers {

/// A new root scene object named `name` that draws the unit cube and collides as one.
platform::SceneObject* CreatePrimitiveCube(std::string name);

}  // namespace Helpers
