// The upgrade panel and its buttons (texts, clickability, paying before buying, maxed
// buttons, transitions, destruction) and the unlock popup's timeline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include <functional>

#include "game/ui/UIItemUnlocked.h"
#include "game/ui/UIRankButton.h"
#include "game/ui/UIUpgradeButtons.h"
#include "game/ui/UpgradeCardLook.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/Haptics.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace game_test {
namespace {

using platform::LogLevel;

// Builds a panel with four working buttons, each tied to one of the base fixture's ranks by guid.
// Tests earn money and press or click buttons, then check the money, the rank level, the drawn
// texts and the reported events together.
class UpgradePanelTest : public GameTest {
 protected:
  UpgradePanelTest() {
    platform::SceneObject* holder = platform::SceneObject::Create("Panel");
    // Kept inactive while the buttons are built and assigned, so that neither the panel nor a
    // button comes alive half set up.
    holder->SetActive(false);
    panel = holder->AddComponent<UI::UIUpgradeButtons>();
    panel->incomeButton = MakeButton("income", holder);
    panel->speedButton = MakeButton("speed", holder);
    panel->chainStrengthButton = MakeButton("strength", holder);
    panel->chainLengthButton = MakeButton("length", holder);
    holder->SetActive(true);
    // Starts speed at its floor of 3, well under its ceiling of 10, so the speed button sells
    // levels until a test pushes it to the ceiling.
    upgrades->SetSpeed(3);
    upgrades->SetChainLength(1);
    Frames(1);
  }

  // The guid must equal that of a rank made by the base fixture ("income", "speed", "strength" or
  // "length"), as it decides which rank the button sells. It is written through reflection while
  // the parent is still inactive.
  UI::UIRankButton* MakeButton(const char* guid, platform::SceneObject* parent) {
    platform::SceneObject* object = Child(guid, parent);
    object->AddComponent<platform::Button>();
    platform::SceneObject* level = Child("Level", object);
    level->AddComponent<platform::Text>();
    auto* levelField = level->AddComponent<Core::UI::TextController>();
    levelField->prefix = "Lv ";
    platform::SceneObject* price = Child("Price", object);
    price->AddComponent<platform::Text>();
    auto* moneyField = price->AddComponent<UI::MoneyText>();
    moneyField->type = UI::MoneyText::Types::Custom;
    auto* button = object->AddComponent<UI::UIRankButton>();
    const platform::reflect::FieldInfo* field = button->Type().FindField("guid");
    *field->Get<std::string>(static_cast<platform::Object*>(button)) = guid;
    button->levelField = levelField;
    button->moneyField = moneyField;
    return button;
  }
  // Reads the text as drawn, prefix included, not what was handed to the controller.
  static std::string TextOf(const Core::UI::TextController* field) {
    return field->sceneObject()->GetComponent<platform::Text>()->text;
  }

  UI::UIUpgradeButtons* panel = nullptr;
};

TEST_F(UpgradePanelTest, ExactMoneyBuysTheLevelAndReportsIt) {
  UI::UIRankButton* button = panel->speedButton.Get();
  int upgraded = 0;
  int forwarded = 0;
  button->OnUpgrade.Add([&](Rank* rank) {
    EXPECT_EQ(rank, speed);
    ++upgraded;
  });
  panel->OnSpeedUpgrade.Add([&] { ++forwarded; });
  EXPECT_FALSE(button->button->interactable);
  // The prices are 10, 20 and 40, so 10 pays for the first level exactly. No frame is run before
  // the checks: the button refreshes as the money changes.
  core->EarnMoney(10);
  EXPECT_TRUE(button->button->interactable) << "money equal to the price suffices";
  EXPECT_EQ(TextOf(button->levelField.Get()), "Lv 0");
  EXPECT_EQ(TextOf(button->moneyField.Get()), "10");

  // The press takes 10 from 10 and raises the level to 1, after which the price shown is the
  // second one, 20.
  button->button->Press();
  EXPECT_FLOAT_EQ(core->GameMoney(), 0);
  EXPECT_EQ(speed->Level(), 1);
  EXPECT_EQ(upgraded, 1);
  EXPECT_EQ(forwarded, 1);
  EXPECT_EQ(TextOf(button->levelField.Get()), "Lv 1");
  EXPECT_EQ(TextOf(button->moneyField.Get()), "20");
  ASSERT_EQ(events->events().size(), 1u);
  const auto& report = events->events().front();
  EXPECT_EQ(report["event"], "progression");
  // The report carries the rank's display name, not its guid "speed", and its score is the level
  // just reached.
  EXPECT_EQ(report["progression"], "Speed");
  EXPECT_EQ(report["score"], 1);
}

TEST_F(UpgradePanelTest, AProcessKilledBetweenPaymentAndLevelKeepsTheMoneyAndTheLevel) {
  platform::testutil::TempFolder folder;
  const std::filesystem::path file = folder / "preferences.sqlite";
  platform::Prefs::Use(std::make_shared<platform::SqlitePreferenceStore>(file));
  // Money is earned and a frame run before the fork, so the 10 belongs to the state that must
  // survive the kill.
  core->EarnMoney(10);
  Frames(1);
  UI::UIRankButton* button = panel->speedButton.Get();
  ASSERT_TRUE(button->button->interactable);
  // The press runs in a child process. Code 3 means it died inside the payment announcement; code
  // 4 would mean the press returned without one. _exit skips destructors, so nothing gets a late
  // chance to be saved.
  EXPECT_EXIT(
      {
        // Dies where the payment is announced, before the level is bought.
        hub->OnGameMoneyChanged.Add([](float) { _exit(3); });
        button->button->Press();
        _exit(4);
      },
      ::testing::ExitedWithCode(3), "");
  // The parent lets go of its store before the file is opened a second time to see what really
  // reached the disk.
  platform::Prefs::Use(nullptr);
  platform::SqlitePreferenceStore stored(file);
  // The payment must not be stored without the level it paid for: the file still holds 10 and no
  // level. The default of -1 would reveal a missing money key.
  EXPECT_EQ(stored.GetFloat(Managers::CoreManager::MoneySaveKey, -1), 10.0f);
  EXPECT_FALSE(stored.HasKey("speed_level"));
}

TEST_F(UpgradePanelTest, AClickThatCannotBePaidChangesNothing) {
  UI::UIRankButton* button = panel->incomeButton.Get();
  core->EarnMoney(9);
  // Calls the handler directly, past the button's clickable state, so the purchase has to check
  // the money itself. 9 is one short of the price.
  button->OnClick();
  EXPECT_FLOAT_EQ(core->GameMoney(), 9);
  EXPECT_EQ(income->Level(), 0);
  EXPECT_TRUE(events->events().empty());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Income"));

  button->moneyType = RankButton::MoneyType::LevelMoney;
  game->LevelMoney(5);
  button->OnClick();
  EXPECT_FLOAT_EQ(game->LevelMoney(), 5);
  EXPECT_EQ(income->Level(), 0);
  // Sets the level money rather than adding to it: 12 less the price of 10 leaves 2.
  game->LevelMoney(12);
  button->OnClick();
  EXPECT_FLOAT_EQ(game->LevelMoney(), 2);
  EXPECT_FLOAT_EQ(core->GameMoney(), 9) << "level money paid, game money untouched";
  EXPECT_EQ(income->Level(), 1);
}

// A card shows whether it can be bought, cannot yet, or is maxed, each in its own colour.
TEST_F(UpgradePanelTest, ACardsLookTellsAffordableUnaffordableAndMaxedApart) {
  UI::UIRankButton* button = panel->speedButton.Get();
  auto* look = button->sceneObject()->AddComponent<UI::UpgradeCardLook>();
  look->rankButton = button;
  look->card = button->sceneObject()->AddComponent<platform::Image>();
  // Set before the steps are listed, because each step copies its expected colour.
  look->affordableColor = platform::Color{0.2f, 0.6f, 1, 1};
  using State = UI::UpgradeCardLook::State;
  struct Step {
    std::function<void()> change;
    State state;
    platform::Color color;
  };
  // The steps build on each other. At the last one the 100 is still unspent, so being maxed has to
  // win over being affordable.
  const std::vector<Step> steps = {
      {[] {}, State::Unaffordable, look->unaffordableColor},
      {[this] { core->EarnMoney(100); }, State::Affordable, look->affordableColor},
      {[this] { upgrades->SetSpeed(10); }, State::Maxed, look->maxedColor},
  };
  for (const Step& step : steps) {
    step.change();
    Frames(1);
    EXPECT_EQ(look->Shown(), step.state);
    EXPECT_EQ(look->card->color, step.color);
  }
}

TEST_F(UpgradePanelTest, CeilingsMaxTheirButtonsForGood) {
  UI::UIRankButton* button = panel->speedButton.Get();
  core->EarnMoney(100);
  // Taken before the ceiling is reached, to compare with the price left on the maxed button.
  const std::string price = TextOf(button->moneyField.Get());
  upgrades->SetSpeed(10);
  EXPECT_TRUE(button->IsMaxed()) << "the rank still has levels";
  EXPECT_EQ(TextOf(button->levelField.Get()), "MAX!") << "no prefix";
  EXPECT_EQ(TextOf(button->moneyField.Get()), price) << "keeps its last price";
  EXPECT_FALSE(button->button->interactable);
  // More money triggers another refresh, which must not make a maxed button clickable again.
  // Neither may a direct click buy a level.
  core->EarnMoney(100);
  EXPECT_FALSE(button->button->interactable);
  button->OnClick();
  EXPECT_EQ(speed->Level(), 0);
}

TEST_F(UpgradePanelTest, PanelStartsHiddenAndShowsWithItsButtons) {
  // Gives the opening transition time to finish before the buttons are checked.
  Seconds(0.6f);
  for (const auto* button : {panel->incomeButton.Get(), panel->chainLengthButton.Get()}) {
    EXPECT_FALSE(button->sceneObject()->activeSelf());
  }
  panel->SetActive(true);
  EXPECT_TRUE(panel->IsActive());
  Seconds(0.6f);
  EXPECT_TRUE(panel->incomeButton->sceneObject()->activeSelf());
  EXPECT_EQ(panel->incomeButton->transform()->localScale(), platform::Vec3(1.0f));
  panel->SetActive(false);
  Seconds(0.6f);
  EXPECT_FALSE(panel->incomeButton->sceneObject()->activeSelf());
  // The money reaches the price of 10 while the button is inactive, so its refresh cannot depend
  // on being shown.
  core->EarnMoney(10);
  EXPECT_TRUE(panel->incomeButton->button->interactable) << "a hidden button still refreshes";
}

TEST_F(UpgradePanelTest, AQuickReentryLeavesTheButtonsShownAndClickable) {
  panel->SetActive(true);
  Seconds(0.6f);
  core->EarnMoney(10);
  // Each pause is shorter than the 0.6 s allowed for a transition, so the return comes at
  // different points of the hide. A leftover step of that hide would switch a button off or leave
  // it scaled down after the show.
  for (float away : {0.1f, 0.3f, 0.45f}) {
    panel->SetActive(false);
    Seconds(away);
    panel->SetActive(true);
    Seconds(0.6f);
    for (const UI::UIRankButton* button :
         {panel->incomeButton.Get(), panel->speedButton.Get(), panel->chainStrengthButton.Get(),
          panel->chainLengthButton.Get()}) {
      EXPECT_TRUE(button->sceneObject()->activeSelf()) << "back after " << away << " s";
      EXPECT_EQ(button->transform()->localScale(), platform::Vec3(1.0f));
    }
  }
  // Full scale alone does not prove a button works, so the 10 earned earlier is spent on a level.
  panel->incomeButton->button->Press();
  EXPECT_EQ(income->Level(), 1);

  // The opposite order: a show requested on the open panel must not outlast the hide that follows
  // 0.2 s later.
  panel->SetActive(true);
  Seconds(0.2f);
  panel->SetActive(false);
  Seconds(0.6f);
  EXPECT_FALSE(panel->incomeButton->sceneObject()->activeSelf()) << "a hide after a show wins";
}

TEST_F(UpgradePanelTest, DestroyedButtonsAndPanelAreNeverCalledAgain) {
  UI::UIRankButton* button = panel->speedButton.Get();
  int forwarded = 0;
  panel->OnSpeedUpgrade.Add([&] { ++forwarded; });
  // The button goes first, so the panel is then destroyed while one of its buttons is already
  // gone.
  platform::Object::DestroyImmediate(button->sceneObject());
  platform::Object::DestroyImmediate(panel->sceneObject());
  // Changes the money, the rank and the speed in turn. A listener left behind by the button or the
  // panel would be called on a destroyed object.
  core->EarnMoney(50);
  speed->BuyNextLevel();
  upgrades->SetSpeed(4);
  EXPECT_EQ(forwarded, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

class UnlockPopupTest : public GameTest {
 protected:
  UI::UIItemUnlocked* MakePopup(float visible = 1.5f) {
    platform::SceneObject* object = platform::SceneObject::Create("Popup");
    // The authored scale is 2 rather than 1, so a popup that grew to a fixed size of 1 would be
    // caught.
    object->transform()->localScale(platform::Vec3(2.0f));
    object->AddComponent<platform::Text>();
    auto* popup = object->AddComponent<UI::UIItemUnlocked>();
    popup->label = object->GetComponent<platform::Text>();
    popup->visibleDuration = visible;
    return popup;
  }
};

TEST_F(UnlockPopupTest, PopsInHoldsAndIsGoneAfterTwoAndAHalfSeconds) {
  Game::PegData* kind = MakeKind(2);
  UI::UIItemUnlocked* first = MakePopup();
  // The popup destroys its own object, so the test watches it through a Ref, which turns false
  // once the object is gone; a raw pointer could not be asked.
  const platform::Ref<platform::SceneObject> firstObject = first->sceneObject();
  first->Popup(*kind);
  EXPECT_EQ(first->label->text, "Kind 2 unlocked");
  EXPECT_EQ(first->transform()->localScale(), platform::Vec3(0.0f));
  EXPECT_EQ(haptics->Count(platform::HapticPreset::Success), 1u);
  Seconds(0.5f);
  UI::UIItemUnlocked* second = MakePopup(0);
  const platform::Ref<platform::SceneObject> secondObject = second->sceneObject();
  second->Popup(*kind);
  // At 0.6 s the first popup has finished growing from 0 to its authored scale.
  Seconds(0.1f);
  EXPECT_EQ(first->transform()->localScale(), platform::Vec3(2.0f)) << "full size while shown";
  // At 1.6 s the second popup, started at 0.5 s with no hold, is 1.1 s old and gone. The first
  // lasts that same second plus its hold of 1.5 s.
  Seconds(1.0f);
  EXPECT_FALSE(secondObject) << "no hold: gone 1 s after its popup";
  EXPECT_TRUE(firstObject);
  // Brings the first popup to 2.45 s, just before its end at 2.5 s; the final 0.1 s carries it
  // past, to 2.55 s.
  Seconds(0.85f);
  EXPECT_TRUE(firstObject);
  Seconds(0.1f);
  EXPECT_FALSE(firstObject);
}

}  // namespace
}  // namespace game_test
