#pragma once
#include <vector>

#include "framework/core/Singleton.h"
#include "framework/rank/RankFloatVariable.h"
#include "framework/rank/RankIntVariable.h"
#include "platform/reflect/Reflect.h"

namespace Samples::Demo {
class Box;
}

/// The rank demonstration: a row of turning cubes along x whose count, turning speed
/// and income per full turn follow ranks. Boxes are only ever added: one at each
/// change of the count, whatever the new count.
class BoxController final : public Managers::Singleton<BoxController> {
  PLATFORM_OBJECT(BoxController)
 public:
  /// Distance between neighbouring boxes along x.
  float gap = 1.5f;
  /// Turning speed in degrees per second.
  platform::Ref<RankFloatVariable> speed;
  /// Money earned per full turn of a box.
  platform::Ref<RankFloatVariable> income;
  /// Number of boxes at start.
  platform::Ref<RankIntVariable> count;

  /// The current turning speed (0 without a speed variable).
  float Speed() const { return speed ? speed->GetCurrentVariable() : 0.0f; }
  /// The current income per turn (0 without an income variable).
  float Income() const { return income ? income->GetCurrentVariable() : 0.0f; }
  /// The boxes in spawn order.
  const std::vector<platform::Ref<Samples::Demo::Box>>& SpawnedBoxes() const {
    return _spawnedBoxes;
  }

  /// Adds a unit cube with a Box at the end of the row (the first at the origin).
  void SpawnBox();

  /// Spawns the count's current number of boxes and follows the count.
  void Start() override;

 private:
  void OnCountChanged(int) { SpawnBox(); }

  std::vector<platform::Ref<Samples::Demo::Box>> _spawnedBoxes;
};
