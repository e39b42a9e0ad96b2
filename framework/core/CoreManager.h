#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/IStats.h"
#include "framework/core/KeptStatsText.h"
#include "framework/core/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/input/TouchInput.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// The state of play that outlives a level: whether gameplay runs, the persisted level
/// number and money (read from and written to the preference store on every access,
/// never cached). The only place that starts, wins and loses a game; every change is
/// announced on the event hub, synchronously, before the operation's next step. Also
/// fixes portrait orientation, gates touch input to gameplay on request and smooths the
/// real frame time.
class CoreManager final : public Singleton<CoreManager>, public Core::Interfaces::IStats {
  PLATFORM_OBJECT(CoreManager)
 public:
  static constexpr const char* LevelSaveKey = "game_level";
  static constexpr const char* MoneySaveKey = "main_money";

  /// When false the whole preference store is wiped when this component is destroyed.
  bool autoSave = true;
  /// When true gameplay starts by itself (one frame after each new level, or at start).
  bool autoStart = true;
  /// When true the scene's touch-input component is enabled only during gameplay.
  bool allowInputOnlyInGameplay = false;

  bool IsGameStarted() const { return _isGameStarted; }
  /// Preference "game_level" (default 0), zero-based.
  int Level() const;
  /// Preference "main_money" (default 0).
  float GameMoney() const;
  /// Preference "first_session" (default 1) is 1.
  bool IsFirstSession() const;
  /// 1 / the smoothed real frame time (infinite before the first frame).
  float FPS() const { return 1.0f / _fpsDeltaTime; }

  /// Raises OnGameStarted, then marks gameplay as running (listeners still see false).
  void StartGame();
  /// Raises OnGameWin then OnGameEnded, then marks gameplay as stopped.
  void WinGame();
  /// Raises OnGameLost then OnGameEnded, then marks gameplay as stopped.
  void LostGame();
  /// Adds `amount` (any sign) to the money and raises OnGameMoneyChanged with the total.
  void EarnMoney(float amount);
  /// Takes `amount` when the money suffices (raising OnGameMoneyChanged); false otherwise.
  bool SpendMoney(float amount);
  /// Deletes every entry of the preference store (also those of other parts).
  void ClearSaveData();
  /// Stores Level + 1 and raises OnLevelChanged with it; refused during gameplay.
  void IncreaseLevel();
  /// Stores `levelIndex` and raises OnLevelChanged with it (allowed during gameplay).
  void SetLevel(int levelIndex);
  /// Re-announces the level (OnLevelChanged), then raises OnGameRestarted; refused
  /// during gameplay.
  void ReloadLevel();

  /// Version, gameplay state and the smoothed frame time and rate.
  std::optional<std::string_view> GetStats() override;

  void OnCreate() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void IsGameStarted(bool value) { _isGameStarted = value; }
  void Level(int value);
  void GameMoney(float value);
  void StartGameNextFrame();
  platform::Routine StartSequence();
  platform::Routine StartAfterOneFrame();
  void SetInputEnabled(bool enabled);

  float _fpsDeltaTime = 0;
  Core::KeptStatsText<5> _statsText;
  platform::Ref<platform::TouchInput> _inputController;
  bool _isGameStarted = false;
};

}  // namespace Managers
