/*
 * Describes level assets and their goals to reflection, which is how authored levels get their
 * values.
 */
#include "framework/core/LevelData.h"

// A new goal needs an entry here as well as in the enum.
PLATFORM_REGISTER_ENUM(Managers::LevelGoal, "Managers::LevelGoal",
                       {"None", Managers::LevelGoal::None},
                       {"EarnMoney", Managers::LevelGoal::EarnMoney},
                       {"CutHeads", Managers::LevelGoal::CutHeads});

PLATFORM_REGISTER_TYPE(Managers::LevelData, "Managers::LevelData") {
  using Managers::LevelData;
  type.Base<platform::DataAsset>()
      .Field("levelPrefab", &LevelData::levelPrefab)
      .Field("hasTutorial", &LevelData::hasTutorial)
      .Field("goal", &LevelData::goal)
      .Field("goalAmount", &LevelData::goalAmount);
}
