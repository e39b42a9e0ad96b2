// Level sequencing: the ordered phase, the repeat cycle and the random repeat with its
// persisted pair, the remote funnel and its errors, and the level root's children.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "framework/core/RemoteConfig.h"
#include "platform/input/TouchInput.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace framework_test {
namespace {

using Managers::ActionManager;
using Managers::CoreManager;
using Managers::LevelData;
using Managers::LevelManager;
using platform::LogLevel;
using platform::Prefs;

// Checks which entry of a level list comes into play for a given level number, and what this
// leaves in the preference store. A case calls MakeRemote first if it needs remote settings, then
// Start, which builds both managers on inactive objects and runs the first frames. From there it
// loads through the core manager's level change or through LoadAt, and reads the outcome as the
// active level's name. Preferences carry state between loads: game_level holds the number, and
// LastLoadedLevelIndex with LastLoadedLevelWon remembers a random pick until it is won.
class LevelTest : public FrameworkTest {
 protected:
  LevelTest() {
    Make<platform::TouchInput>("Touch");
    // hub is set by its member initializer, which runs before this body, so it can be used here.
    // FreshEngine makes a new hub without this listener, so loadedEvents and childrenAtLoad stand
    // still in cases that call it.
    hub->OnNewLevelLoaded.Add([this] {
      ++loadedEvents;
      // Every listener sees the new level in place, alone under the root.
      childrenAtLoad = manager ? manager->transform()->children().size() : 0;
    });
  }

  /// A level asset named `name` with a one-object template.
  LevelData* Level(const std::string& name, bool withTemplate = true) {
    auto asset = std::make_unique<LevelData>();
    asset->name(name);
    if (withTemplate) asset->levelPrefab = platform::SceneObject::CreateUnborn(name + " Root");
    assets.push_back(std::move(asset));
    return assets.back().get();
  }
  std::vector<LevelData*> Levels(int count) {
    std::vector<LevelData*> made;
    for (int i = 0; i < count; ++i) made.push_back(Level("L" + std::to_string(i)));
    return made;
  }

  /// The remote settings component, after its fetch of `document` completed.
  void MakeRemote(const nlohmann::json& document) {
    UseRemoteDocument(document);
    Make<RemoteConfig>("Remote");
    Frames(1);
    AwaitFetch();
  }

  /// An idle core manager and a level manager over `levels`, started and one frame on.
  void Start(const std::vector<LevelData*>& levels, const std::vector<LevelData*>& all = {},
             bool autoStart = false) {
    platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
    // The holder stays inactive until autoStart is set, since activation runs the component's
    // creation.
    coreHolder->SetActive(false);
    core = coreHolder->AddComponent<CoreManager>();
    core->autoStart = autoStart;
    coreHolder->SetActive(true);

    platform::SceneObject* holder = platform::SceneObject::Create("Level Root");
    holder->SetActive(false);
    manager = holder->AddComponent<LevelManager>();
    // Both lists are filled before activation: an empty Levels at start removes the manager, and
    // the remote funnel picks its entries from AllLevels.
    for (LevelData* level : levels) manager->Levels.emplace_back(level);
    for (LevelData* level : all) manager->AllLevels.emplace_back(level);
    holder->SetActive(true);
    Frames(2);
  }

  std::string Loaded() const {
    LevelData* active = manager->ActiveLevelData();
    return active ? active->levelName() : "";
  }
  /// A new engine and hub, so that a case makes its single instances afresh (a second
  /// one in the same engine would be a duplicate and lose its component).
  void FreshEngine() {
    core = nullptr;
    manager = nullptr;
    // The old engine is destroyed before the new one is built; a plain assignment would construct
    // the second while the first still exists. Nothing here clears the preference store or the
    // log.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    Make<platform::TouchInput>("Touch");
    hub = Make<ActionManager>("Hub");
  }
  /// Loads level number `level` as the core manager would announce it.
  std::string LoadAt(int level) {
    // Calling the manager directly skips the core manager, and with it the refusal of level
    // changes during gameplay.
    Prefs::SetInt("game_level", level);
    manager->LoadLevel(level);
    return Loaded();
  }

  ActionManager* hub = Make<ActionManager>("Hub");
  std::vector<std::unique_ptr<LevelData>> assets;
  CoreManager* core = nullptr;
  LevelManager* manager = nullptr;
  int loadedEvents = 0;
  std::size_t childrenAtLoad = 0;
};

TEST_F(LevelTest, LoadsTheStoredLevelAndFollowsLevelChanges) {
  Prefs::SetInt("game_level", 1);
  Start(Levels(3));
  EXPECT_EQ(manager->NumberOfTotalLevels(), 3);
  EXPECT_EQ(Loaded(), "L1");
  ASSERT_NE(manager->ActiveLevelObject(), nullptr);
  EXPECT_EQ(manager->ActiveLevelObject()->transform()->parent(), manager->transform());
  EXPECT_EQ(loadedEvents, 1);

  // The load happens inside this call, with no frame in between. One child at the time of the
  // event means the old level's object has already left the root.
  core->IncreaseLevel();
  EXPECT_EQ(Loaded(), "L2");
  EXPECT_EQ(loadedEvents, 2);
  EXPECT_EQ(childrenAtLoad, 1u);
  EXPECT_EQ(manager->transform()->children().size(), 1u);
  EXPECT_FALSE(manager->InDesignMode());
}

TEST_F(LevelTest, GameplayStartsOneFrameAfterEachNewLevel) {
  Start(Levels(2), {}, true);
  EXPECT_EQ(Loaded(), "L0");
  EXPECT_FALSE(core->IsGameStarted());
  Frames(1);
  EXPECT_TRUE(core->IsGameStarted());
  core->WinGame();
  core->IncreaseLevel();
  EXPECT_FALSE(core->IsGameStarted());
  Frames(1);
  EXPECT_TRUE(core->IsGameStarted());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(LevelTest, ClearingKeepsHandPlacedChildrenUntilALevelIsLoaded) {
  platform::SceneObject* holder = platform::SceneObject::Create("Level Root");
  holder->SetActive(false);
  manager = holder->AddComponent<LevelManager>();
  manager->Levels.emplace_back(Level("A"));
  manager->Levels.emplace_back(Level("B", false));
  platform::SceneObject* placed = platform::SceneObject::Create("Placed");
  placed->transform()->SetParent(holder->transform(), false);
  // Nothing is loaded yet, so clearing leaves the placed object alone. The later count of 2 is
  // that object plus level A's own.
  manager->ClearLoadedLevel();
  holder->SetActive(true);
  Frames(2);
  EXPECT_EQ(Loaded(), "A");
  EXPECT_EQ(holder->transform()->children().size(), 2u);

  // A level without template still counts as loaded, and the root is emptied for it.
  EXPECT_EQ(LoadAt(1), "B");
  EXPECT_TRUE(manager->LevelIsLoaded());
  EXPECT_TRUE(holder->transform()->children().empty());
  EXPECT_EQ(manager->ActiveLevelObject(), nullptr);
}

TEST_F(LevelTest, NegativeLevelNumberLoadsTheFirstEntry) {
  Start(Levels(3));
  EXPECT_EQ(LoadAt(-4), "L0");
}

TEST_F(LevelTest, RepeatCycleOverTheTail) {
  MakeRemote({{"repeatStartLevelIndex", 3}});
  Start(Levels(10));
  // Entries 3 to 9 form a cycle of 7, so the index is 3 + (level - 10) % 7: level 16 gives 3 + 6 =
  // 9 and level 17 wraps to 3 + 0 = 3.
  const std::vector<std::pair<int, std::string>> cases = {
      {10, "L3"}, {11, "L4"}, {16, "L9"}, {17, "L3"}};
  for (const auto& [level, expected] : cases) EXPECT_EQ(LoadAt(level), expected) << level;
  EXPECT_FALSE(Prefs::HasKey("LastLoadedLevelIndex"));
}

TEST_F(LevelTest, RepeatCycleFollowsTheNumberAskedForNotTheStoredOne) {
  MakeRemote({{"repeatStartLevelIndex", 3}});
  Start(Levels(10));
  Prefs::SetInt("game_level", 5);
  // Level 12 lies 2 past the ordered ten, giving index 3 + 2 % 7 = 5. Feeding the stored 5 into
  // the same formula would give 3 + (5 - 10) % 7 = -2, outside the list.
  manager->LoadLevel(12);
  EXPECT_EQ(Loaded(), "L5");
}

TEST_F(LevelTest, LoadingFromAnEmptyListLoadsNothing) {
  Start(Levels(2));
  const std::string before = Loaded();
  // Emptied after start, as starting with no levels removes the manager. The load has to stop
  // before choosing an entry, so the earlier level stays active.
  manager->Levels.clear();
  for (int level : {0, 3}) {
    log.Clear();
    manager->LoadLevel(level);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelManager: the level list is empty; level " +
                                                  std::to_string(level) + " cannot be loaded"));
    EXPECT_EQ(Loaded(), before);
  }
}

TEST_F(LevelTest, RepeatStartOutsideTheListMeansRandomRepeat) {
  for (int repeatStart : {12, -5}) {
    FreshEngine();
    // The stored index is the sign of the random form, so a value left from the first round would
    // satisfy the check in the second.
    Prefs::DeleteAll();
    MakeRemote({{"repeatStartLevelIndex", repeatStart}});
    Start(Levels(10));
    LoadAt(10);
    EXPECT_GE(Prefs::GetInt("LastLoadedLevelIndex", -1), 0) << repeatStart;
  }
}

TEST_F(LevelTest, RandomRepeatReplaysUntilWonThenAvoidsTheLastLevel) {
  Start(Levels(5));
  log.Clear();
  const std::string first = LoadAt(5);
  const int picked = Prefs::GetInt("LastLoadedLevelIndex", -1);
  EXPECT_EQ(first, "L" + std::to_string(picked));
  EXPECT_EQ(Prefs::GetInt("LastLoadedLevelWon", -1), 0);
  // Without a remote settings component the repeat phase uses the random form silently.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  EXPECT_EQ(LoadAt(6), first);
  EXPECT_EQ(LoadAt(6), first);

  std::set<std::string> seen;
  for (int round = 0; round < 40; ++round) {
    const int last = Prefs::GetInt("LastLoadedLevelIndex", -1);
    // A win counts only during gameplay, so each round starts the game by hand. The win sets the
    // flag to 1, which lets the next load draw again without the last index.
    core->StartGame();
    core->WinGame();
    EXPECT_EQ(Prefs::GetInt("LastLoadedLevelWon", -1), 1);
    const std::string next = LoadAt(7);
    EXPECT_NE(next, "L" + std::to_string(last));
    seen.insert(next);
  }
  // Each draw has four candidates, so with even odds a given level stays unseen for 40 rounds with
  // a chance of about 0.75^40, roughly 1 in 100,000.
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(LevelTest, RandomRepeatEdgeCases) {
  Start(Levels(3));
  // A stored index the list cannot hold counts as absent.
  Prefs::SetInt("LastLoadedLevelIndex", 7);
  // A flag of 0 would normally ask for a replay, but index 7 does not exist among three entries,
  // so a new one in 0 to 2 is drawn and stored.
  Prefs::SetInt("LastLoadedLevelWon", 0);
  LoadAt(3);
  const int picked = Prefs::GetInt("LastLoadedLevelIndex", -1);
  EXPECT_GE(picked, 0);
  EXPECT_LT(picked, 3);

  // With one entry left, leaving out the level just won would leave no candidate, so it is chosen
  // again and its flag goes back to 0.
  manager->Levels.resize(1);
  Prefs::SetInt("LastLoadedLevelIndex", 0);
  Prefs::SetInt("LastLoadedLevelWon", 1);
  EXPECT_EQ(LoadAt(3), "L0");  // one level that was won is replayed
  EXPECT_EQ(Prefs::GetInt("LastLoadedLevelWon", -1), 0);
}

TEST_F(LevelTest, WinMarksTheStoredRandomLevelOnlyWhenThereIsOne) {
  Start(Levels(2));
  core->StartGame();
  core->WinGame();
  EXPECT_FALSE(Prefs::HasKey("LastLoadedLevelWon"));
}

TEST_F(LevelTest, FunnelReordersByName) {
  MakeRemote({{"levelFunnel", {{"levelKeys", {"C", "A", "A"}}}}});
  LevelData* a = Level("A");
  LevelData* b = Level("B");
  LevelData* c = Level("C");
  // C is missing from the first list, which shows that keys are looked up in the second. A
  // repeated key gives a repeated entry, and the result replaces Levels before the first load.
  Start({a, b}, {a, b, c});
  ASSERT_EQ(manager->Levels.size(), 3u);
  EXPECT_EQ(manager->Levels[0].Get(), c);
  EXPECT_EQ(manager->Levels[1].Get(), a);
  EXPECT_EQ(manager->Levels[2].Get(), a);
  EXPECT_EQ(manager->NumberOfTotalLevels(), 3);
  EXPECT_EQ(Loaded(), "C");
}

TEST_F(LevelTest, FunnelProblemsKeepTheAuthoredOrder) {
  struct Case {
    nlohmann::json funnel;
    LogLevel level;
    const char* message;
  };
  // An unknown key rejects the whole funnel, even with A valid beside it. Missing, empty or
  // unknown keys are warnings; a wrong type or text that does not parse is an error.
  const std::vector<Case> cases = {
      {{{"levelKeys", {"A", "Z"}}}, LogLevel::Warning, "There is no level defined with key Z"},
      {nlohmann::json::object(), LogLevel::Warning,
       "The level funnel has no levelKeys; the authored level order stays"},
      {{{"levelKeys", nlohmann::json::array()}},
       LogLevel::Warning,
       "The level funnel's levelKeys is empty; the authored level order stays"},
      {{{"levelKeys", "A"}}, LogLevel::Error, "The level funnel is not valid"},
      {"not json", LogLevel::Error, "The level funnel is not a JSON object"},
      // A funnel given as text is parsed with the same depth bound as the document.
      {R"({"levelKeys": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       LogLevel::Error, "The level funnel is not a JSON object"},
  };
  for (const Case& c : cases) {
    FreshEngine();
    // Two cases expect the same message, so the entries of the previous case must be gone before
    // the next check.
    log.Clear();
    MakeRemote({{"levelFunnel", c.funnel}});
    LevelData* a = Level("A");
    LevelData* b = Level("B");
    // The authored order B, A differs from that of the second list, so a list rebuilt from the
    // second would show up as A first.
    Start({b, a}, {a, b});
    EXPECT_TRUE(log.ContainsFragment(c.level, c.message)) << c.funnel.dump().substr(0, 60);
    ASSERT_EQ(manager->Levels.size(), 2u);
    EXPECT_EQ(manager->Levels[0].Get(), b);
    EXPECT_EQ(Loaded(), "B");
  }
}

TEST_F(LevelTest, FunnelOverUnnamedOrDuplicateLevels) {
  MakeRemote({{"levelFunnel", {{"levelKeys", {"A"}}}}});
  LevelData* first = Level("A");
  LevelData* second = Level("A");
  Start({second}, {first, second});
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "There is more than one level with key A; the first one is used"));
  EXPECT_EQ(manager->Levels[0].Get(), first);

  engine.reset();
  engine = std::make_unique<platform::Engine>();
  hub = Make<ActionManager>("Hub");
  MakeRemote({{"levelFunnel", {{"levelKeys", {"A"}}}}});
  LevelData* named = Level("A");
  LevelData* unnamed = Level("");
  Start({named}, {unnamed, named});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "There is not defined key for level "));
  EXPECT_EQ(manager->Levels.size(), 1u);
}

TEST_F(LevelTest, EmptyLevelListRemovesTheManager) {
  Start({});
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "There is no level assigned to level manager. You have to assign level "
                           "data to run the game."));
  // Both the instance and its whole object are gone, so the fixture's manager pointer must not be
  // used after this Start.
  EXPECT_EQ(LevelManager::Instance(), nullptr);
  EXPECT_EQ(platform::SceneObject::Find("Level Root"), nullptr);
}

}  // namespace
}  // namespace framework_test
