#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// What a level asks of the player before it counts as won. The game counts the
/// progress; the level only names the measure and the amount.
enum class LevelGoal {
  /// No goal: the level is won only by an explicit WinGame.
  None = 0,
  /// Earn `goalAmount` money on the level (spending not deducted).
  EarnMoney = 1,
  /// Cut `goalAmount` heads on the level.
  CutHeads = 2,
};

/// One level: its template (may be absent), whether the tutorial screen shows for it,
/// and its goal. The level's name is the asset's own name; the remote level funnel
/// addresses it by that.
class LevelData final : public platform::DataAsset {
  PLATFORM_OBJECT(LevelData)
 public:
  platform::Ref<platform::SceneObject> levelPrefab;
  bool hasTutorial = false;
  LevelGoal goal = LevelGoal::None;
  /// The amount of `goal` that wins the level; 0 or less with a goal wins at once.
  float goalAmount = 0;

  const std::string& levelName() const { return name(); }
};

}  // namespace Managers
