/*
 * Turns a level number into a level under this object's transform. The start routine first lets
 * the remote funnel replace the level order, waits a frame, then loads the stored level and
 * follows level changes from the event hub. Numbers inside the list load directly; higher ones go
 * through the repeat phase, which picks an entry and comes back to the same loading path. The
 * random form of that phase keeps its pick and whether it was won in the preferences, so it
 * carries over between runs.
 */
#include "framework/core/LevelManager.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/reflect/JsonText.h"
#include "platform/services/RemoteConfigService.h"

PLATFORM_REGISTER_TYPE(Managers::LevelManager::LevelRemote, "Managers::LevelManager::LevelRemote") {
  type.Field("levelKeys", &Managers::LevelManager::LevelRemote::levelKeys);
}

PLATFORM_REGISTER_TYPE(Managers::LevelManager, "Managers::LevelManager") {
  using Managers::LevelManager;
  using namespace platform::reflect;
  // The cast on LoadLevel selects the overload that takes a number, since the name also stands for
  // a private one taking level data.
  type.Base<platform::Component>()
      .Field("AutoLoad", &LevelManager::AutoLoad, kPublicAuthored)
      .Field("InDesignMode", &LevelManager::_inDesignMode, kPrivate)
      .Field("CoreManager", &LevelManager::CoreManager, kPrivate)
      .Field("NumberOfTotalLevels", &LevelManager::_numberOfTotalLevels, kPrivate)
      .Field("Levels", &LevelManager::Levels, kAuthored)
      .Field("AllLevels", &LevelManager::AllLevels, kAuthored)
      .Field("ActiveLevelData", &LevelManager::_activeLevelData, kPrivate)
      .Field("TestLevelIndex", &LevelManager::TestLevelIndex, kPublicAuthored)
      .Operation("LoadLevel", static_cast<void (LevelManager::*)(int)>(&LevelManager::LoadLevel))
      .Operation("ClearLoadedLevel", &LevelManager::ClearLoadedLevel);
}

namespace Managers {
namespace {
constexpr const char* kLastIndexKey = "LastLoadedLevelIndex";
constexpr const char* kLastWonKey = "LastLoadedLevelWon";
constexpr const char* kFunnelKey = "levelFunnel";
}  // namespace

platform::SceneObject* LevelManager::ActiveLevelObject() const {
  const auto& children = transform()->children();
  return children.empty() ? nullptr : children.front()->sceneObject();
}

int LevelManager::LastRandomLevelIndex() const {
  // -1 stands for no random pick so far; GameWin and LoadRepeatLevel both rely on it being
  // negative.
  return platform::Prefs::GetInt(kLastIndexKey, -1);
}
void LevelManager::LastRandomLevelIndex(int value) {
  platform::Prefs::SetInt(kLastIndexKey, value);
}
bool LevelManager::LastRandomLevelWon() const {
  return platform::Prefs::GetInt(kLastWonKey, 0) == 1;
}
void LevelManager::LastRandomLevelWon(bool value) {
  platform::Prefs::SetInt(kLastWonKey, value ? 1 : 0);
}

int LevelManager::StoredLevel() const {
  // Without a core manager the level number is still the one it would store.
  return CoreManager ? CoreManager->Level()
                     : platform::Prefs::GetInt(Managers::CoreManager::LevelSaveKey, 0);
}

void LevelManager::Start() {
  StartRoutine(StartSequence());
}

platform::Routine LevelManager::StartSequence() {
  CoreManager = Managers::CoreManager::Request();
  RetrieveRemoteFunnel();
  // Counted after the funnel is applied, so the number describes the order that is really played.
  NumberOfTotalLevels(static_cast<int>(Levels.size()));
  // The first level loads no earlier than the next frame, so listeners that subscribe during the
  // start frame still get its OnNewLevelLoaded.
  co_await platform::NextFrame();
  if (NumberOfTotalLevels() == 0) {
    platform::Log::Error(
        "There is no level assigned to level manager. You have to assign level data to run the "
        "game.");
    // Removes the whole scene object, not just this component, and ends before any subscription is
    // made.
    platform::Object::Destroy(sceneObject());
    co_return;
  }
  ActionManager* hub = ActionManager::Instance();
  if (AutoLoad) {
    LoadLevel(StoredLevel());
    if (hub) Subscribe(hub->OnLevelChanged, [this](int level) { LoadLevel(level); });
  }
  // Wins are followed even with AutoLoad off, because levels loaded by a direct call can be random
  // picks too.
  if (hub) Subscribe(hub->OnGameWin, [this] { GameWin(); });
}

void LevelManager::LoadLevel(int levelIndex) {
  if (Levels.empty()) {
    platform::Log::Error("LevelManager: the level list is empty; level " +
                         std::to_string(levelIndex) + " cannot be loaded");
    return;
  }
  // A negative number (the debug panel can set one) plays the first level.
  if (levelIndex < 0) levelIndex = 0;
  // With 10 levels, number 9 loads the last entry and number 10 is the first to enter the repeat
  // phase.
  if (levelIndex < static_cast<int>(Levels.size())) {
    LoadLevel(Levels[static_cast<std::size_t>(levelIndex)].Get());
  } else {
    LoadRepeatLevel(levelIndex);
  }
}

void LevelManager::LoadLevel(LevelData* levelData) {
  // The old level goes before the new one is created, so the two never stand under the root
  // together. A null entry still clears the old level and raises the event, so listeners must be
  // ready for a null ActiveLevelData.
  ClearLoadedLevel();
  LoadLevelWithData(levelData);
  if (ActionManager* hub = ActionManager::Instance()) hub->OnNewLevelLoaded.Raise();
}

void LevelManager::ClearLoadedLevel() {
  if (!LevelIsLoaded()) return;
  // Loops over a copy of the child list, because destroying a child at once can change the list it
  // is taken from.
  const std::vector<platform::Transform*> children = transform()->children();
  for (platform::Transform* child : children) {
    platform::Object::DestroyImmediate(child->sceneObject());
  }
  _activeLevelData.Reset();
}

void LevelManager::LoadLevelWithData(LevelData* levelData) {
  if (!levelData) {
    platform::Log::Error("LevelManager: a level of the level list is missing; nothing is loaded");
    return;
  }
  // Set before the template is looked at: a level without a template still counts as loaded, and
  // its data is readable while the template is instantiated.
  _activeLevelData = levelData;
  if (platform::SceneObject* prefab = levelData->levelPrefab.Get()) {
    platform::SceneObject::Instantiate(*prefab, transform());
  }
}

void LevelManager::LoadRepeatLevel(int level) {
  const int count = static_cast<int>(Levels.size());
  RemoteConfig* remote = RemoteConfig::Instance();
  const int repeatStart = remote ? remote->GetInt("repeatStartLevelIndex", -1) : -1;
  // Values below -1 cannot start a cycle; they mean the random form, like -1.
  if (repeatStart >= 0 && repeatStart < count) {
    // Cycles over the entries from repeatStart to the end. With 10 levels and a start of 4, level
    // 10 gives 4 + 0 % 6 = 4, level 15 gives 9 and level 16 is back at 4. The check above keeps
    // the divisor at 1 or more.
    const int entry = repeatStart + (level - count) % (count - repeatStart);
    LoadLevel(Levels[static_cast<std::size_t>(entry)].Get());
    return;
  }
  // A stored index the (possibly shortened) list cannot hold counts as absent.
  int last = LastRandomLevelIndex();
  if (last >= count) last = -1;
  // A random level that was not won is loaded again, also after a restart, since both values come
  // from the preferences.
  if (last >= 0 && !LastRandomLevelWon()) {
    LoadLevel(last);
    return;
  }
  std::vector<int> candidates;
  for (int index = 0; index < count; ++index) {
    // Leaving out the level just won prevents the same one twice in a row; with last at -1 every
    // entry is a candidate.
    if (index != last) candidates.push_back(index);
  }
  // A single level that was won has no other candidate: it is replayed.
  if (candidates.empty()) candidates.push_back(0);
  const int picked = candidates[static_cast<std::size_t>(
      platform::Random::Range(0, static_cast<int>(candidates.size())))];
  // The pick is below count, so this call takes the direct branch of LoadLevel and does not come
  // back here.
  LoadLevel(picked);
  LastRandomLevelIndex(picked);
  // The flag still holds the win of the previous pick; without this reset the new level would be
  // passed over at the next load.
  LastRandomLevelWon(false);
}

void LevelManager::GameWin() {
  // Before the first random pick there is nothing to mark, so wins in the authored order store no
  // flag.
  if (LastRandomLevelIndex() >= 0) LastRandomLevelWon(true);
}

// Works all or nothing: Levels is assigned in the last step only, so each early return keeps the
// authored order whole.
void LevelManager::RetrieveRemoteFunnel() {
  RemoteConfig* remote = RemoteConfig::Instance();
  if (!remote || !remote->HasKey(kFunnelKey)) return;
  const std::string text =
      platform::RemoteConfigService::Get().appConfig().GetJson(kFunnelKey, "{}");
  // A text value may carry a document of its own: bounded like any outside JSON.
  std::string problem;
  // Text that does not parse becomes a null value, which the object check below rejects.
  const nlohmann::json funnel =
      platform::reflect::ParseJson(text, problem).value_or(nlohmann::json());
  if (!funnel.is_object()) {
    platform::Log::Error("The level funnel is not a JSON object; the authored level order stays");
    return;
  }
  const auto keys = funnel.find("levelKeys");
  if (keys == funnel.end()) {
    platform::Log::Warning("The level funnel has no levelKeys; the authored level order stays");
    return;
  }
  // An empty order would leave nothing to play: it counts as absent.
  if (keys->is_array() && keys->empty()) {
    platform::Log::Warning("The level funnel's levelKeys is empty; the authored level order stays");
    return;
  }
  LevelRemote levelRemote;
  platform::reflect::RecordReadContext context;
  // Only levelKeys is passed on, so other members of the funnel cannot make the read fail. A
  // levelKeys of the wrong type is caught here.
  platform::reflect::ReadRecord(LevelRemote::StaticType(), &levelRemote,
                                nlohmann::json{{"levelKeys", *keys}}, context, "/levelFunnel");
  if (context.failed()) {
    platform::Log::Error("The level funnel is not valid: " + context.error() +
                         "; the authored level order stays");
    return;
  }

  std::unordered_map<std::string, LevelData*> byName;
  for (const platform::Ref<LevelData>& level : AllLevels) {
    // A missing entry is treated like one without a name, and either one gives up the whole
    // funnel.
    const std::string name = level ? level->levelName() : std::string();
    if (name.empty()) {
      platform::Log::Error("There is not defined key for level " + name);
      return;
    }
    // emplace keeps the entry already there, so among equal names the earliest in AllLevels wins.
    if (!byName.emplace(name, level.Get()).second) {
      platform::Log::Warning("There is more than one level with key " + name +
                             "; the first one is used");
    }
  }
  std::vector<platform::Ref<LevelData>> ordered;
  // The keys set order and length, and a key may repeat: C, A, C gives three entries with C played
  // twice. A single unknown key discards the order built so far.
  for (const std::string& key : levelRemote.levelKeys) {
    const auto found = byName.find(key);
    if (found == byName.end()) {
      platform::Log::Warning("There is no level defined with key " + key);
      return;
    }
    ordered.emplace_back(found->second);
  }
  Levels = std::move(ordered);
}

}  // namespace Managers
