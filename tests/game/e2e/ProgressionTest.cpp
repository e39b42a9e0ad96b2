// The shipped fields as a progression, headless: a field's goal wins it, the end panel's
// "Next" (tapped where a player sees it) brings the next field with the ranks kept, a
// restart resumes on that field with its progress, and every chain-strength purchase
// opens a kind that stands on every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/core/LevelManager.h"
#include "framework/rank/Rank.h"
#include "framework/rank/RankIntVariable.h"
#include "framework/ui/EndUIController.h"
#include "game/gameplay/LevelGoalTracker.h"
#include "platform/core/Find.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/e2e/MainSceneFixture.h"

namespace game_e2e {
namespace {

// Plays the shipped fields in order and checks the data behind them. The first test goes through a
// whole cycle: it cuts up to the goal, reads the end panel, taps its button, and then quits and
// boots again to see what was saved. The second plays nothing: it compares the strengths that the
// pegs in each field's prefab require with the values of the chain-strength rank. Cuts go straight
// to the pegs, so neither rope nor walking affects the counts.
class ProgressionTest : public MainSceneTest {
 protected:
  static Game::LevelGoalTracker* Goal() { return Game::LevelGoalTracker::Instance(); }
  static std::string FieldName() {
    const Managers::LevelData* data = Managers::LevelManager::Instance()->ActiveLevelData();
    // Without an active level the name is empty, so a comparison fails cleanly instead of reading
    // through null.
    return data ? data->levelName() : "";
  }
  /// Cuts `count` heads of unlocked pegs through the pegs' own cut, a frame apart.
  void CutHeads(int count) {
    // The loop advances only when a head is cut. With 3 open pegs and a count of 7 it cuts 3, runs
    // frames until heads have regrown, and goes on. It needs at least one unlocked peg, or it
    // never ends.
    for (int cut = 0; cut < count;) {
      for (Game::Peg* peg : Pegs()) {
        // The count is tested again for each peg, so a pass stops in the middle of the field and
        // never cuts one head too many.
        if (cut < count && peg->IsChainStrengthEnough() && !peg->IsBroken()) {
          peg->CutHead();
          ++cut;
        }
      }
      Seconds(kFrame);
    }
  }
  /// The win panel's button, where the screen shows it; nullptr while it is hidden.
  static platform::RectTransform* NextButton() {
    auto* panel = platform::FindObjectOfType<UI::EndUIController>();
    if (!panel || !panel->IsActive() || !panel->winPanel->activeInHierarchy()) return nullptr;
    auto* button = panel->winPanel->GetComponentInChildren<platform::Button>();
    return button ? button->sceneObject()->GetComponent<platform::RectTransform>() : nullptr;
  }
  // Names come in the order the events were recorded, so back() is the latest field with that
  // status.
  std::vector<std::string> Progressions(const std::string& status) const {
    std::vector<std::string> names;
    for (const auto& event : events->events()) {
      if (event["event"] == "progression" && event["status"] == status) {
        names.push_back(event["progression"]);
      }
    }
    return names;
  }
};

TEST_F(ProgressionTest, TheFirstFieldsGoalWinsItNextBringsTheSecondAndARestartResumesThere) {
  Boot();
  ASSERT_EQ(FieldName(), "Level1");
  ASSERT_EQ(Goal()->Goal(), Managers::LevelGoal::CutHeads);
  const int goal = static_cast<int>(Goal()->GoalAmount());
  Rank* income = Game::UpgradeManager::Instance()->income.Get();
  // Raises one rank above its starting level, so there is something to lose if ranks were not kept
  // across fields and restarts.
  income->BuyNextLevel();
  const int incomeLevel = income->Level();

  // Stops exactly one short of the goal; the half second gives a wrong early win time to show
  // itself.
  CutHeads(goal - 1);
  Seconds(0.5f);
  EXPECT_TRUE(Managers::CoreManager::Instance()->IsGameStarted()) << "one head short";
  EXPECT_EQ(NextButton(), nullptr);
  CutHeads(1);
  Seconds(0.5f);
  EXPECT_FALSE(Managers::CoreManager::Instance()->IsGameStarted()) << "won";
  platform::RectTransform* next = NextButton();
  ASSERT_NE(next, nullptr) << "the end panel shows its Next button";
  EXPECT_EQ(Progressions("complete"), std::vector<std::string>{"Level1"});

  // Taps the centre of the button's screen rectangle, so the press travels through input and
  // layout as a player's would.
  const platform::Rect rect = next->screenRect();
  Tap(platform::Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2));
  Seconds(0.5f);
  // Level numbers count from 0, so 1 is the second field.
  EXPECT_EQ(Managers::CoreManager::Instance()->Level(), 1);
  EXPECT_EQ(FieldName(), "Level2");
  EXPECT_TRUE(Managers::CoreManager::Instance()->IsGameStarted());
  EXPECT_EQ(NextButton(), nullptr);
  EXPECT_EQ(Goal()->Progress(), 0) << "a new field starts from nothing";
  EXPECT_EQ(income->Level(), incomeLevel);
  const std::vector<std::string> started = Progressions("start");
  ASSERT_FALSE(started.empty());
  EXPECT_EQ(started.back(), "Level2");

  CutHeads(7);
  // Quit ends the run before the next boot, so the progress and ranks read below can only come
  // from what was saved.
  engine->Quit();
  Boot();
  EXPECT_EQ(FieldName(), "Level2");
  EXPECT_EQ(Goal()->Progress(), 7) << "the progress towards the goal survives a restart";
  EXPECT_EQ(Game::UpgradeManager::Instance()->income->Level(), incomeLevel);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(ProgressionTest, EveryChainStrengthLevelUnlocksAKindOnEveryField) {
  Boot();
  Rank* strength = Game::UpgradeManager::Instance()->chainStrength.Get();
  // The checks below walk every level up to maxLevel, which means something only for a rank with a
  // cap.
  ASSERT_TRUE(strength->price.hasMaxLevel);
  const RankIntVariable* values = nullptr;
  for (RankIntVariable* variable : platform::FindObjectsOfType<RankIntVariable>()) {
    // A rank and the variable holding its values per level are tied together by the same guid.
    if (variable->Guid() == strength->guid) values = variable;
  }
  ASSERT_NE(values, nullptr);
  const std::vector<Managers::LevelData*> fields = [] {
    std::vector<Managers::LevelData*> all;
    for (const auto& level : Managers::LevelManager::Instance()->Levels) all.push_back(level.Get());
    return all;
  }();
  ASSERT_EQ(fields.size(), 7u);
  for (const Managers::LevelData* field : fields) {
    ASSERT_NE(field->levelPrefab.Get(), nullptr) << field->levelName();
    std::vector<Game::Peg*> pegs;
    // Reads the pegs from the prefab itself, inactive ones included, so no field has to be loaded
    // or played.
    field->levelPrefab->GetComponentsInChildren(pegs, true);
    std::set<int> required;
    for (const Game::Peg* peg : pegs) required.insert(peg->data->minChainStrengthRankLevel);
    for (int level = 1; level <= strength->price.maxLevel; ++level) {
      const int before = values->GetLevelVariable(level - 1);
      const int after = values->GetLevelVariable(level);
      const bool opens = std::any_of(required.begin(), required.end(),
                                     [&](int need) { return need > before && need <= after; });
      EXPECT_TRUE(opens) << field->levelName() << ": chain strength level " << level
                         << " unlocks no kind on this field";
    }
    // The set is sorted, so its last element is the highest need on the field.
    EXPECT_LE(*required.rbegin(), values->GetLevelVariable(strength->price.maxLevel))
        << field->levelName() << " holds a kind no chain strength unlocks";
  }
}

}  // namespace
}  // namespace game_e2e
