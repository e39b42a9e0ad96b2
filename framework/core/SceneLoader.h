#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Lets authored controls replace the open scenes by a scene chosen by number.
class SceneLoader final : public platform::Component {
  PLATFORM_OBJECT(SceneLoader)
 public:
  /// Loads, in single mode, the scene of build index `index` - 1 (the argument counts
  /// from 1). This component's scene object is usually gone on return.
  void LoadScene(int index);
};

}  // namespace Helpers
