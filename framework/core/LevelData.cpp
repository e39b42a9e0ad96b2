#include "framework/core/LevelData.h"

PLATFORM_REGISTER_TYPE(Managers::LevelData, "Managers::LevelData") {
  using Managers::LevelData;
  type.Base<platform::DataAsset>()
      .Field("levelPrefab", &LevelData::levelPrefab)
      .Field("hasTutorial", &LevelData::hasTutorial);
}
