#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// One level: its template (may be absent) and whether the tutorial screen shows for it.
/// The level's name is the asset's own name; the remote level funnel addresses it by that.
class LevelData final : public platform::DataAsset {
  PLATFORM_OBJECT(LevelData)
 public:
  platform::Ref<platform::SceneObject> levelPrefab;
  bool hasTutorial = false;

  const std::string& levelName() const { return name(); }
};

}  // namespace Managers
