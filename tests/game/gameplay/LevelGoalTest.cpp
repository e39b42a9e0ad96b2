// A level's goal: only what happens in play counts (money credited, never deducted for
// spending; heads cut), reaching it wins the level once, a new level number starts from
// nothing, and the HUD's label reads the goal and the progress.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/LevelManager.h"
#include "game/gameplay/LevelGoalTracker.h"
#include "game/gameplay/PlayTally.h"
#include "game/ui/UILevelGoal.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

using Managers::LevelGoal;

// Sets up two levels, one to earn 50 and one to cut 2 heads, with a tracker that follows the
// current one. Money and cuts reach the tracker as they happen, while a win or a change of level
// is given a few frames to take effect. The wins counter listens to the hub, so it shows both that
// a win came and that it did not come again.
class LevelGoalTest : public GameTest {
 protected:
  LevelGoalTest() {
    levels = Make<Managers::LevelManager>("Levels");
    // The levels are in place before the tracker is made, so its first frames already find a goal.
    levels->Levels = {Level(LevelGoal::EarnMoney, 50), Level(LevelGoal::CutHeads, 2)};
    tracker = Make<Game::LevelGoalTracker>("Goal");
    hub->OnGameWin.Add([this] { ++wins; });
    Frames(3);
  }

  Managers::LevelData* Level(LevelGoal goal, float amount) {
    auto data = std::make_unique<Managers::LevelData>();
    // The size is read before the new entry is added, so names start at Field 1.
    data->name("Field " + std::to_string(data_.size() + 1));
    data->goal = goal;
    data->goalAmount = amount;
    data_.push_back(std::move(data));
    return data_.back().get();
  }

  // Owns the level data for the whole test. Growing the vector moves only the owning pointers, so
  // the raw ones handed out stay valid.
  std::vector<std::unique_ptr<Managers::LevelData>> data_;
  Managers::LevelManager* levels = nullptr;
  Game::LevelGoalTracker* tracker = nullptr;
  int wins = 0;
};

TEST_F(LevelGoalTest, MoneyCountsOnlyInPlayAndNotBackForSpendingThenWinsOnce) {
  ASSERT_EQ(tracker->Goal(), LevelGoal::EarnMoney);
  core->EarnMoney(30);
  EXPECT_EQ(tracker->Progress(), 0) << "before gameplay starts";
  core->StartGame();
  core->EarnMoney(30);
  ASSERT_TRUE(core->SpendMoney(20));
  // 30 and not 60 or 10: the money earned before the start is left out and the 20 spent is not
  // taken off.
  EXPECT_EQ(tracker->Progress(), 30);
  // 30 of 50.
  EXPECT_FLOAT_EQ(tracker->Share(), 0.6f);
  Frames(2);
  EXPECT_EQ(wins, 0);
  core->EarnMoney(25);
  // Read before any frame runs, so the value of 30 + 25 must have been stored as the money was
  // credited. The default of -1 would show a missing key.
  EXPECT_EQ(platform::Prefs::GetFloat(Game::LevelGoalTracker::kProgressKey, -1), 55)
      << "written through";
  Frames(2);
  EXPECT_EQ(wins, 1);
  EXPECT_FALSE(core->IsGameStarted());
  // More frames with the goal still reached must not win again.
  Frames(2);
  EXPECT_EQ(wins, 1) << "won once";
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(LevelGoalTest, TheNextLevelNumberStartsFromNothingAndCountsCuts) {
  core->StartGame();
  core->EarnMoney(60);
  Frames(2);
  ASSERT_EQ(wins, 1);
  core->IncreaseLevel();
  // The tracker notices the new level number in these frames and drops the old progress of 60.
  Frames(2);
  EXPECT_EQ(tracker->Goal(), LevelGoal::CutHeads);
  EXPECT_EQ(tracker->Progress(), 0);
  EXPECT_EQ(platform::Prefs::GetInt(Game::LevelGoalTracker::kLevelKey, -1), 1);
  core->StartGame();
  // Counts a cut directly in the tally, so no peg is needed.
  Game::PlayTally::Get().CountCut();
  EXPECT_EQ(tracker->Progress(), 1);
  Game::PlayTally::Get().CountCut();
  Frames(2);
  // One win from each level.
  EXPECT_EQ(wins, 2);
}

TEST(UILevelGoal, LabelsTheGoalWithWholeNumbersAndNeverBeyondIt) {
  struct Case {
    LevelGoal goal;
    float progress;
    float amount;
    const char* expected;
  };
  // Fractions are cut off, not rounded (120.7 reads 120); large sums stay plain digits without an
  // exponent; progress past the goal is shown as the goal; no goal gives an empty label.
  const Case cases[] = {
      {LevelGoal::EarnMoney, 120.7f, 500, "Earn $120 / $500"},
      {LevelGoal::EarnMoney, 1234567, 2000000, "Earn $1234567 / $2000000"},
      {LevelGoal::CutHeads, 45, 150, "Cut 45 / 150 heads"},
      {LevelGoal::CutHeads, 151, 150, "Cut 150 / 150 heads"},
      {LevelGoal::None, 3, 10, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::UILevelGoal::Label(c.goal, c.progress, c.amount), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace game_test
