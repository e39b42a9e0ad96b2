// The upgrade values: clamping and exhaustion, the unlock step's choice of kind and its
// announcements, and the upgrade zone.
#include <gtest/gtest.h>

#include "game/gameplay/UpgradeUIActivator.h"
#include "game/ui/UIItemUnlocked.h"
#include "game/ui/UIUpgradeButtons.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

// Adds an upgrade panel to the base fixture's ranks and manager, so a newly unlocked kind shows up
// as a popup under popupParent. The tests push values straight into the manager and count those
// popups.
class UpgradesTest : public GameTest {
 protected:
  UpgradesTest() {
    popupParent = platform::SceneObject::Create("Popups");
    platform::SceneObject* popup = platform::SceneObject::CreateUnborn("Popup");
    popup->AddComponent<UI::UIItemUnlocked>();
    panel = Make<UI::UIUpgradeButtons>("Panel");
    panel->unlockedPanelPrefab = popup;
    panel->unlockedPanelParent = popupParent->transform();
  }
  // Counts the popups still alive, so it equals the number of announcements only while no popup
  // has run out its timeline. The tests here run no frames between their pushes and the count.
  std::size_t Popups() const { return popupParent->transform()->childCount(); }

  platform::SceneObject* popupParent = nullptr;
  UI::UIUpgradeButtons* panel = nullptr;
};

TEST_F(UpgradesTest, SpeedAndChainLengthAreClampedAndMaxAtTheirCeiling) {
  // Speed is held between 3 and 10: 12 reads back as 10 and 2 as 3. The rank stays at level 0
  // throughout, so the maximum is reported from the value itself.
  upgrades->SetSpeed(12);
  EXPECT_FLOAT_EQ(upgrades->Speed(), 10);
  EXPECT_TRUE(upgrades->IsMaxSpeed()) << "the rank still has levels";
  upgrades->SetSpeed(2);
  EXPECT_FLOAT_EQ(upgrades->Speed(), 3);
  EXPECT_FALSE(upgrades->IsMaxSpeed());

  upgrades->SetChainLength(3);
  EXPECT_TRUE(upgrades->IsMaxChainLength());
  upgrades->SetChainLength(0.1f);
  EXPECT_FLOAT_EQ(upgrades->ChainLength(), 0.5f);

  upgrades->SetIncome(250);
  EXPECT_FLOAT_EQ(upgrades->Income(), 250) << "income is not clamped";
  EXPECT_FALSE(upgrades->IsMaxIncome());
  // Income has no ceiling of its own, so only its rank can max it. With a last level of 0, a rank
  // at level 0 is already there.
  income->price.hasMaxLevel = true;
  income->price.maxLevel = 0;
  EXPECT_TRUE(upgrades->IsMaxIncome());
}

TEST_F(UpgradesTest, ChainStrengthAnnouncesOnlyANewlyChosenKind) {
  Game::PegData* basic = MakeKind(0);
  Game::PegData* middle = MakeKind(2);
  Game::PegData* heavy = MakeKind(5);
  // The pegs are placed out of order and one kind twice, so the choice cannot lean on placement
  // order or on each kind occurring once.
  MakePeg(heavy);
  MakePeg(basic);
  MakePeg(middle);
  MakePeg(basic);
  Frames(1);

  struct Push {
    int value;
    const Game::PegData* chosen;
    std::size_t popups;
  };
  // The chosen kind has the highest requirement not above the strength: 1 still gives the kind of
  // 0, 4 stays on 2 because 5 is out of reach, and 7 reaches 5. The very first push is remembered
  // silently, and a repeated choice adds no popup.
  const Push pushes[] = {
      {0, basic, 0}, {1, basic, 0}, {2, middle, 1}, {4, middle, 1}, {7, heavy, 2}};
  for (const Push& push : pushes) {
    upgrades->SetChainStrength(push.value);
    EXPECT_EQ(upgrades->LastPegDataUnlocked(), push.chosen) << push.value;
    EXPECT_EQ(Popups(), push.popups) << push.value;
    EXPECT_EQ(upgrades->ChainStrength(), push.value);
  }
}

TEST_F(UpgradesTest, KindsWithEqualRequirementsKeepTheOrderTheyWereMet) {
  Game::PegData* first = MakeKind(1);
  Game::PegData* second = MakeKind(1);
  MakePeg(first);
  MakePeg(second);
  Frames(1);
  // Both kinds qualify equally, so a comparison that let a later equal one win would return the
  // second.
  upgrades->SetChainStrength(1);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), first);
}

TEST_F(UpgradesTest, NoQualifyingKindRemembersAndAnnouncesNothing) {
  upgrades->SetChainStrength(3);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), nullptr);
  EXPECT_EQ(upgrades->ChainStrength(), 3);

  Game::PegData* locked = MakeKind(5);
  MakePeg(locked);
  Frames(1);
  upgrades->SetChainStrength(4);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), nullptr);
  EXPECT_EQ(Popups(), 0u);
  // Finding no kind is an ordinary outcome and must not be logged as an error.
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(UpgradesTest, TheFirstKindMadeBreakableAfterAnEmptyFirstPushIsAnnounced) {
  Game::PegData* middle = MakeKind(2);
  MakePeg(middle);
  Frames(1);
  // This push finds nothing but still counts as the first one. If a null last kind were read as
  // "not pushed yet", the unlock at 2 would be silent.
  upgrades->SetChainStrength(0);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), nullptr) << "nothing breakable yet";
  upgrades->SetChainStrength(1);
  EXPECT_EQ(Popups(), 0u);
  upgrades->SetChainStrength(2);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), middle);
  EXPECT_EQ(Popups(), 1u) << "the purchase that first makes a kind breakable";
}

TEST_F(UpgradesTest, ALevelPlacedAfterTheFirstPushIsRememberedWithoutAnnouncing) {
  Frames(1);
  upgrades->SetChainStrength(0);
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), nullptr) << "no field yet";
  Game::PegData* basic = MakeKind(0);
  Game::PegData* next = MakeKind(1);
  MakePeg(basic);
  MakePeg(next);
  // Loading a level makes the manager choose again at the unchanged strength of 0. That choice is
  // a starting point, not a purchase, so it raises no popup.
  hub->OnNewLevelLoaded.Raise();
  EXPECT_EQ(upgrades->LastPegDataUnlocked(), basic);
  EXPECT_EQ(Popups(), 0u);
  upgrades->SetChainStrength(1);
  EXPECT_EQ(Popups(), 1u) << "the first unlock after loading is announced";
}

TEST_F(UpgradesTest, ZoneOpensOnceForTheTaggedColliderAndClosesOnItsExit) {
  auto* zone = Make<Game::UpgradeUIActivator>("Zone");
  int entered = 0;
  int exited = 0;
  zone->OnUpgradeZoneEnter.Add([&] { ++entered; });
  zone->OnUpgradeZoneExit.Add([&] { ++exited; });
  auto* avatar = Make<platform::BoxCollider>("Avatar");
  avatar->sceneObject()->tag("Player");
  auto* stranger = Make<platform::BoxCollider>("Stranger");
  Frames(1);

  // The trigger handlers are called directly, without physics. The repeated entry and the untagged
  // collider must both leave the count at 1, and the stranger's exit must not close a zone that
  // the avatar still holds open.
  zone->OnTriggerEnter(*avatar);
  zone->OnTriggerEnter(*avatar);
  zone->OnTriggerEnter(*stranger);
  EXPECT_EQ(entered, 1);
  EXPECT_TRUE(panel->IsActive());
  zone->OnTriggerExit(*stranger);
  EXPECT_EQ(exited, 0);
  zone->OnTriggerExit(*avatar);
  zone->OnTriggerExit(*avatar);
  EXPECT_EQ(exited, 1);
  EXPECT_FALSE(panel->IsActive());
}

}  // namespace
}  // namespace game_test
