#pragma once
#include <string>
#include <vector>

#include "framework/core/LevelData.h"
#include "framework/core/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

class CoreManager;

/// Decides which level template is played for the stored level number, puts it in as
/// the only child of its own scene object (the level root) and raises OnNewLevelLoaded.
/// The order is `Levels`, which the remote "levelFunnel" may replace by level names;
/// past its end a repeat phase cycles over its tail ("repeatStartLevelIndex") or picks
/// random levels, replayed until won (persisted "LastLoadedLevelIndex" and
/// "LastLoadedLevelWon").
class LevelManager : public Singleton<LevelManager> {
  PLATFORM_OBJECT(LevelManager)
 public:
  /// The funnel as the remote setting "levelFunnel" gives it.
  struct LevelRemote {
    PLATFORM_RECORD(LevelRemote)
    std::vector<std::string> levelKeys;
  };

  /// Load the stored level at start and follow every level change.
  bool AutoLoad = true;
  /// The level sequence (after start: with the funnel applied).
  std::vector<platform::Ref<LevelData>> Levels;
  /// Every level the funnel may name.
  std::vector<platform::Ref<LevelData>> AllLevels;
  /// Not read at run time.
  int TestLevelIndex = -1;

  /// A hand-placed level is being played (only inside an authoring tool; never at run time).
  bool InDesignMode() const { return _inDesignMode; }
  int NumberOfTotalLevels() const { return _numberOfTotalLevels; }
  LevelData* ActiveLevelData() const { return _activeLevelData.Get(); }
  bool LevelIsLoaded() const { return static_cast<bool>(_activeLevelData); }
  /// The level root's first child, or nullptr.
  platform::SceneObject* ActiveLevelObject() const;

  /// Loads entry `levelIndex` of `Levels` (a negative number loads entry 0), or enters
  /// the repeat phase for that number at or past the end. An empty list logs an error
  /// and loads nothing.
  void LoadLevel(int levelIndex);
  /// When a level is loaded, destroys every child of the level root at once and forgets
  /// the level; otherwise does nothing.
  void ClearLoadedLevel();

  void Start() override;

 protected:
  void NumberOfTotalLevels(int value) { _numberOfTotalLevels = value; }

  /// Found at start with Request().
  platform::Ref<Managers::CoreManager> CoreManager;

 private:
  platform::Routine StartSequence();
  void LoadLevel(LevelData* levelData);
  void LoadLevelWithData(LevelData* levelData);
  /// The repeat phase for level number `level` (at or past the end of Levels).
  void LoadRepeatLevel(int level);
  void GameWin();
  void RetrieveRemoteFunnel();
  int StoredLevel() const;
  int LastRandomLevelIndex() const;
  void LastRandomLevelIndex(int value);
  bool LastRandomLevelWon() const;
  void LastRandomLevelWon(bool value);

  bool _inDesignMode = false;
  int _numberOfTotalLevels = 0;
  platform::Ref<LevelData> _activeLevelData;
};

}  // namespace Managers
