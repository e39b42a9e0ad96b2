#pragma once
#include "framework/core/Singleton.h"
#include "framework/rank/Rank.h"
#include "game/gameplay/PegData.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// Where gameplay reads the current effect of the four upgrade tracks. The values are
/// pushed in through the setters by rank-dependent values (once at their start, again
/// after every purchase); speed and chain length are clamped to their bounds. A
/// chain-strength push picks the most demanding peg kind on the field that the strength
/// unlocks and asks the upgrade panel to announce it when it changed. Every setter ends
/// with a refresh of the upgrade panel.
class UpgradeManager final : public Managers::Singleton<UpgradeManager> {
  PLATFORM_OBJECT(UpgradeManager)
 public:
  platform::Ref<Rank> income;
  platform::Ref<Rank> speed;
  platform::Ref<Rank> chainStrength;
  platform::Ref<Rank> chainLength;
  float minSpeed = 3;
  float maxSpeed = 10;
  float minChainLength = 0.5f;
  float maxChainLength = 3;

  /// Multiplier on every peg payout (0 until pushed).
  float Income() const { return _income; }
  /// Avatar speed in world units per second (0 until pushed).
  float Speed() const { return _speed; }
  /// Target stretching scale of the rope (0 until pushed).
  float ChainLength() const { return _chainLength; }
  /// Current chain-strength value (0 until pushed).
  int ChainStrength() const { return _chainStrength; }

  /// Stores `value` unclamped, then refreshes the panel.
  void SetIncome(float value);
  /// Stores `value` clamped to [minSpeed, maxSpeed], then refreshes the panel.
  void SetSpeed(float value);
  /// Stores `value` clamped to [minChainLength, maxChainLength], then refreshes the panel.
  void SetChainLength(float value);
  /// Picks the kind this strength unlocks (announcing a change after the first push, the
  /// first kind found after it included), stores `value`, then refreshes the panel. With
  /// no qualifying kind on the field nothing is remembered or announced.
  void SetChainStrength(int value);

  bool IsMaxIncome() const;
  /// Speed at its ceiling, or the speed rank at its top level.
  bool IsMaxSpeed() const;
  bool IsMaxChainStrength() const;
  /// Chain length at its ceiling, or the chain-length rank at its top level.
  bool IsMaxChainLength() const;

  void Start() override;

  /// Remembers the kind the current strength unlocks among the pegs now on the field,
  /// announcing nothing: a level placed after the first push (levels come a frame after
  /// start) counts as that push's field.
  void RememberUnlockedKind();
  /// The kind chosen by the last chain-strength push that found one.
  const PegData* LastPegDataUnlocked() const { return _lastPegDataUnlocked.Get(); }

 private:
  void RefreshPanel() const;
  /// The most demanding kind on the field with a requirement at most `value`.
  PegData* ChooseUnlockedKind(int value) const;

  float _income = 0;
  float _speed = 0;
  float _chainLength = 0;
  int _chainStrength = 0;
  platform::Ref<PegData> _lastPegDataUnlocked;
  bool _pushedChainStrength = false;
};

}  // namespace Game
