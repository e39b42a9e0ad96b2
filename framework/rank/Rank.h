#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/rank/LevelDependentVariable.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

/// One upgrade track: a level persisted in the preference store under "<guid>_level",
/// a price curve and the announcement of each new level. The rank takes no money:
/// buyers read GetNextLevelPrice, pay, then call BuyNextLevel. Ranks join the
/// process-wide registry at creation and leave it at destruction; others find them by
/// GUID (GetRank) when they start.
class Rank final : public platform::Component {
  PLATFORM_OBJECT(Rank)
 public:
  /// The live ranks in registration order (one list per process, kept across scenes).
  static std::vector<platform::Ref<Rank>>& Ranks();
  /// The first registered live rank whose guid equals `guid` exactly, or nullptr.
  static Rank* GetRank(std::string_view guid);

  /// Identity of the track: lookup key and persistence key.
  std::string guid;
  /// The track's name (sent with purchase reports). Hides Object::name() on purpose:
  /// it is the track's own field.
  std::string name;
  /// The price curve.
  LevelDependentVariable price;
  /// Raised with the new level after each purchase; the store already holds it.
  platform::CallbackList<int> OnLevelChanged;

  /// The stored level ("<guid>_level", 0 when absent; a negative value reads as 0).
  int Level() const;
  /// Stores `value` at once.
  void Level(int value);
  /// The price curve's top-level test at the current level.
  bool IsMaxLevel() const;

  /// The curve value at the current level: the price of going one level up.
  float GetNextLevelPrice() const;
  /// False at the top level; otherwise whether `money` covers the next price (an
  /// exact match does).
  bool CanAffordNextLevel(float money) const;
  /// Raises the level by one (stored at once), then raises OnLevelChanged; at the top
  /// level logs "Max level reached" and changes nothing.
  void BuyNextLevel();
  /// The curve value at `level`.
  float CalculateLevelPrice(int level) const;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::string LevelKey() const { return guid + "_level"; }
};
