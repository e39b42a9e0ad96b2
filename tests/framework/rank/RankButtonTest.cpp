// The generic purchase button: texts, clickability at exact money and at the top
// level, paying with either money, the inert cases and its destruction.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "framework/rank/RankButton.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Graphic.h"
#include "tests/framework/rank/RankFixture.h"

namespace rank_test {
namespace {

using platform::LogLevel;

// Builds a hub, the managers, one rank and a button with two text fields by hand, then changes
// money and levels through their public calls. Every test runs a frame so that the button can
// start up, and whatever a test configures before that frame is what the start-up sees. After it,
// a change of money or level reaches the button within the same call, so texts, the interactable
// flag and the counters are checked at once. The updated and maxed counters record the button's
// own events and are compared with the log and the balances.
class RankButtonTest : public RankTest {
 protected:
  RankButtonTest() {
    Make<platform::TouchInput>("Touch");
    platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
    // The holder is inactive while the component is added, so autoStart is already false when
    // activation lets the manager run.
    coreHolder->SetActive(false);
    core = coreHolder->AddComponent<Managers::CoreManager>();
    core->autoStart = false;
    coreHolder->SetActive(true);
    game = Make<Managers::GameManager>("Game");
    // The default seeds make level 0 cost 10 and level 1 cost 20; the money amounts in the tests
    // are chosen around these two prices.
    rank = MakeRank("speed");

    platform::SceneObject* holder = platform::SceneObject::Create("RankButton");
    platform::SceneObject* control = platform::SceneObject::Create("Control");
    // The Button sits on a child, so RankButton has to find it below its own object.
    control->transform()->SetParent(holder->transform());
    button = control->AddComponent<platform::Button>();
    levelText = TextOn("Level", holder, levelField);
    levelField->prefix = "Lv ";
    moneyText = TextOn("Price", holder, moneyField);
    // Custom keeps the field from showing a balance; its text changes only when a price is handed
    // to it.
    moneyField->type = UI::MoneyText::Types::Custom;
    // Inactive again until the guid, both fields and the listeners are set, so that nothing runs
    // on a half-configured button.
    holder->SetActive(false);
    rankButton = holder->AddComponent<RankButton>();
    SetField(*rankButton, "guid", std::string("speed"));
    rankButton->levelField = levelField;
    rankButton->moneyField = moneyField;
    rankButton->onButtonUpdated.AddListener([this] { ++updated; });
    rankButton->onLevelMaxed.AddListener([this] { ++maxed; });
    holder->SetActive(true);
  }

  // T is deduced from the pointer passed as field, which receives the new component; the return
  // value is the display it writes to.
  template <class T>
  platform::Text* TextOn(const char* name, platform::SceneObject* parent, T*& field) {
    platform::SceneObject* object = platform::SceneObject::Create(name);
    object->transform()->SetParent(parent->transform());
    platform::Text* text = object->AddComponent<platform::Text>();
    field = object->AddComponent<T>();
    return text;
  }

  // Built by a member initializer, so the hub exists before the constructor body makes the
  // managers and the button.
  Managers::ActionManager* hub = Make<Managers::ActionManager>("Hub");
  Managers::CoreManager* core = nullptr;
  Managers::GameManager* game = nullptr;
  Rank* rank = nullptr;
  platform::Button* button = nullptr;
  Core::UI::TextController* levelField = nullptr;
  UI::MoneyText* moneyField = nullptr;
  platform::Text* levelText = nullptr;
  platform::Text* moneyText = nullptr;
  RankButton* rankButton = nullptr;
  int updated = 0;
  int maxed = 0;
};

TEST_F(RankButtonTest, ExactMoneyMakesItClickableAndAClickBuysOneLevel) {
  core->EarnMoney(9);
  Frames(1);
  EXPECT_EQ(levelText->text, "Lv 0");
  EXPECT_EQ(moneyText->text, "10");
  EXPECT_FALSE(button->interactable);

  // 9 + 1 is exactly the price of 10, so the comparison must include equality. Buying then leaves
  // 0 and moves the price to 20.
  core->EarnMoney(1);
  EXPECT_TRUE(button->interactable);
  const int updatesBefore = updated;
  button->Press();
  EXPECT_EQ(rank->Level(), 1);
  EXPECT_FLOAT_EQ(core->GameMoney(), 0.0f);
  EXPECT_EQ(levelText->text, "Lv 1");
  EXPECT_EQ(moneyText->text, "20");
  EXPECT_FALSE(button->interactable);
  EXPECT_GT(updated, updatesBefore);
  EXPECT_EQ(maxed, 0);
}

TEST_F(RankButtonTest, TopLevelShowsTextsRefusesClicksAndReportsMaxedOnEveryRefresh) {
  rank->price.hasMaxLevel = true;
  rank->price.maxLevel = 1;
  rank->Level(1);
  // 1000 is far above the price of 20, so only the level can keep the button disabled.
  core->EarnMoney(1000);
  Frames(1);
  EXPECT_EQ(levelText->text, "Lv 1");
  EXPECT_EQ(moneyText->text, "20");
  EXPECT_FALSE(button->interactable);
  // The first refresh at start-up reports once, UpdateButton makes it two and the EarnMoney call
  // three. The money earned before the frame adds no report.
  EXPECT_EQ(maxed, 1);
  rankButton->UpdateButton();
  core->EarnMoney(1);
  EXPECT_EQ(maxed, 3);

  // A click from code at the top level keeps the money.
  rankButton->ButtonClicked();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Max level reached"));
  EXPECT_FLOAT_EQ(core->GameMoney(), 1001.0f);
  EXPECT_EQ(rank->Level(), 1);
}

TEST_F(RankButtonTest, ClickFromCodeWithoutEnoughMoneyBuysNothing) {
  core->EarnMoney(5);
  Frames(1);
  // ButtonClicked bypasses the disabled control, so the method itself has to compare 5 with the
  // price of 10.
  rankButton->ButtonClicked();
  EXPECT_EQ(rank->Level(), 0);
  EXPECT_FLOAT_EQ(core->GameMoney(), 5.0f);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Not enough money"));
}

TEST_F(RankButtonTest, LevelMoneyIsTestedAndSpent) {
  rankButton->moneyType = RankButton::MoneyType::LevelMoney;
  // 100 of game money would pay the price of 10, yet the button stays disabled because only level
  // money counts here.
  core->EarnMoney(100);
  Frames(1);
  EXPECT_FALSE(button->interactable);
  game->LevelMoney(12);
  EXPECT_TRUE(button->interactable);
  button->Press();
  EXPECT_EQ(rank->Level(), 1);
  // 12 - 10 = 2, while the game money stays at 100.
  EXPECT_FLOAT_EQ(game->LevelMoney(), 2.0f);
  EXPECT_FLOAT_EQ(core->GameMoney(), 100.0f);
}

TEST_F(RankButtonTest, DestroyedButtonIsNoLongerCalled) {
  Frames(1);
  const int updatesBefore = updated;
  // Only the component goes; the control and the rank live on, so the next three calls try its
  // money, level and click routes.
  platform::Object::DestroyImmediate(rankButton);
  core->EarnMoney(50);
  rank->BuyNextLevel();
  button->Press();
  EXPECT_EQ(updated, updatesBefore);
  // The one level comes from the direct BuyNextLevel call, which takes no money. A click still
  // connected would have bought another for 20 out of the 50.
  EXPECT_EQ(rank->Level(), 1);
  EXPECT_FLOAT_EQ(core->GameMoney(), 50.0f);
}

TEST_F(RankButtonTest, MissingButtonOrRankLeavesItInert) {
  // Replaced before the first frame, because the rank is looked up at start-up.
  SetField(*rankButton, "guid", std::string("unknown"));
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rank not found"));
  EXPECT_EQ(updated, 0);

  auto* lonely = Make<RankButton>("Lonely");
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No button component found!"));
  lonely->UpdateButton();
  EXPECT_EQ(updated, 0);
}

}  // namespace
}  // namespace rank_test
