#pragma once
#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// Money earned within the current level (memory only, 0 whenever a GameManager is
/// created), the win and loss haptic patterns, and two debugging time-scale steps.
class GameManager final : public Singleton<GameManager> {
  PLATFORM_OBJECT(GameManager)
 public:
  float LevelMoney() const { return _levelMoney; }
  /// Stores `value` (unchecked), then raises OnLevelMoneyChanged with it.
  void LevelMoney(float value);

  /// Plays the success haptic preset at once (not rate-limited).
  void GameIsWin();
  /// Plays the failure haptic preset at once (not rate-limited).
  void GameIsLost();
  /// Time scale + 1; the physics step follows as time scale x 0.02 s.
  void IncreaseTimeScale();
  /// Time scale - 1, never below 0; the physics step follows while the scale is above 0.
  void DecreaseTimeScale();

  void Start() override;

 private:
  static void ApplyTimeScale(float scale);

  float _levelMoney = 0;
};

}  // namespace Managers
