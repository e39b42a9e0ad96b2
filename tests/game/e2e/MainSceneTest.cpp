// The shipped game end to end, headless, driven only by scripted fingers and taps:
// boot to play, steering, cutting, buying in the upgrade zone, and a restart on the
// same data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/rank/Rank.h"
#include "game/gameplay/FieldBounds.h"
#include "game/gameplay/GameFigures.h"
#include "game/gameplay/Player.h"
#include "game/ui/UIUpgradeButtons.h"
#include "tests/game/e2e/MainSceneFixture.h"

namespace game_e2e {
namespace {

using platform::LogLevel;
using platform::Vec2;

// Screen directions of length one, scaled to a 200 pixel drag by the callers. Up on the screen
// walks the avatar toward +z and right toward +x.
const Vec2 kUp(0, 1);
const Vec2 kRight(1, 0);
/// Where the chain-strength button sits on the screen while the panel is shown.
const Vec2 kChainStrengthButton(675, 290);

// Counts the popups on screen as children of their holder. Call it only after Boot(), since the
// holder has to be found in the loaded scene.
std::size_t Popups() {
  return platform::SceneObject::Find("Popups")->transform()->childCount();
}

TEST_F(MainSceneTest, BootReachesGameplayWithOnlyTheRemoteSettingsWarnings) {
  Boot();
  // Five more seconds of play, so that errors logged after the start count too.
  Seconds(5.0f);
  EXPECT_EQ(platform::SceneManager::GetSceneByBuildIndex(0), nullptr) << "the boot scene is gone";
  EXPECT_NE(platform::SceneManager::GetSceneByBuildIndex(1), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  for (const platform::LogEntry& entry : log.Entries()) {
    // Errors are already ruled out by the count above. Among warnings only the two prefixes below
    // pass, so a new warning from elsewhere fails the test and prints its text.
    if (entry.level != LogLevel::Warning) continue;
    const bool remote = entry.message.starts_with("Remote configuration:") ||
                        entry.message.starts_with("Key not found:");
    EXPECT_TRUE(remote) << entry.message;
  }
  const auto* upgrades = Game::UpgradeManager::Instance();
  EXPECT_GT(upgrades->Speed(), 0) << "the rank values were pushed";
  EXPECT_GT(upgrades->Income(), 0);
  EXPECT_FALSE(Pegs().empty());
}

TEST_F(MainSceneTest, FingerDraggedUpWalksAtSpeedAndTheBoundsHoldTheAvatar) {
  Boot();
  const float speed = Game::UpgradeManager::Instance()->Speed();
  Press(kMiddle, kMiddle + kUp * 200.0f);
  // Press() slides the finger over four frames, about 0.07 s; by now the drag is complete and the
  // avatar walks at full speed.
  Seconds(0.2f);
  const platform::Vec3 from = AvatarPosition();
  // Distance is divided by the fixed time that really passed, not by the second asked for, so one
  // fixed step more or less in that window does not change the result.
  const float fromTime = platform::Time::fixedTime();
  Seconds(1.0f);
  const platform::Vec3 to = AvatarPosition();
  EXPECT_NEAR((to.z - from.z) / (platform::Time::fixedTime() - fromTime), speed, 1e-3f);
  EXPECT_FLOAT_EQ(to.x, from.x);
  Release();

  // Up and to the right into the corner: x stops at the face of the field's own box
  // while z goes on.
  const platform::BoxCollider* box = Game::FieldBounds::CurrentBox();
  ASSERT_NE(box, nullptr) << "the first field carries its bounds";
  ASSERT_EQ(Game::RopePlayer::Instance()->playerAvatar->WalkableBox(), box);
  const platform::Vec3 far = box->bounds().max();
  // Normalized so the drag is again 200 pixels long: about 186 to the right and 74 up. The avatar
  // therefore drifts mainly toward the side face while still moving forward.
  Press(kMiddle, kMiddle + platform::Normalize(Vec2(1, 0.4f)) * 200.0f);
  float lastZ = AvatarPosition().z;
  // Twelve samples over 6 s with the finger held down. The limits apply to all of them, but the
  // sliding is checked only in the last three, at 5, 5.5 and 6 s, when the avatar has had time to
  // reach the face.
  for (int i = 0; i < 12; ++i) {
    Seconds(0.5f);
    const platform::Vec3 at = AvatarPosition();
    EXPECT_LE(at.x, far.x);
    EXPECT_LE(at.z, far.z);
    if (i > 8) {
      EXPECT_FLOAT_EQ(at.x, far.x) << "held at the box face";
      EXPECT_GT(at.z, lastZ) << "slides along the edge";
    }
    lastZ = at.z;
  }
}

TEST_F(MainSceneTest, WalkingThroughTheFirstPegsCutsAndPaysAndRegrows) {
  Boot();
  // Each entry keeps the game time with the peg, so delays can be measured from one peg's cut to
  // its own regrowth.
  std::vector<std::pair<float, Game::Peg*>> cuts;
  std::vector<std::pair<float, Game::Peg*>> restores;
  for (Game::Peg* peg : Pegs()) {
    peg->onPegCut.Add([&cuts, peg] { cuts.emplace_back(platform::Time::time(), peg); });
    peg->onPegRestored.Add(
        [&restores, peg] { restores.emplace_back(platform::Time::time(), peg); });
  }
  std::vector<std::pair<float, float>> payments;
  Managers::ActionManager::Instance()->OnGameMoneyChanged.Add(
      [&payments](float total) { payments.emplace_back(platform::Time::time(), total); });

  // Long enough to reach the cluster and then to see both the payment and the regrowth of the
  // first head.
  Walk(kUp, 3.3f);
  ASSERT_FALSE(cuts.empty()) << "the first cluster is right ahead of the start";
  const float cutTime = cuts.front().first;
  Game::Peg* const first = cuts.front().second;
  ASSERT_FALSE(payments.empty());
  const float income = Game::UpgradeManager::Instance()->Income();
  // Pay arrives one second after the cut; a frame and a half, 0.025 s, allows for events landing
  // on frame boundaries.
  EXPECT_NEAR(payments.front().first - cutTime, 1.0f, 1.5f * kFrame);
  // The event carries the new total, not the amount added. It equals one head's pay here because
  // this is the first payment of a game that starts without money.
  EXPECT_FLOAT_EQ(payments.front().second, first->data->moneyValue * income);
  // The rope may sweep the regrown head off again before the walk ends.
  const auto regrown = std::find_if(restores.begin(), restores.end(), [&](const auto& restore) {
    // The same peg can be cut and restored repeatedly, so the search takes its first regrowth
    // after the first cut.
    return restore.second == first && restore.first > cutTime;
  });
  ASSERT_NE(regrown, restores.end()) << "grown back after its restore delay";
  EXPECT_NEAR(regrown->first - cutTime, first->restoreDelay, 1.5f * kFrame);

  // Sideways through the locked rows just beyond the cluster, and back.
  Walk(kRight, 1.5f);
  // Twice as long as the walk to the right, so the avatar passes its starting column and sweeps
  // the other side as well.
  Walk(-kRight, 3.0f);
  // Covers every cut since the start of the test. Nothing has been bought, so only pegs that ask
  // for level 0 may have lost a head.
  for (const auto& [time, peg] : cuts) {
    EXPECT_EQ(peg->data->minChainStrengthRankLevel, 0)
        << peg->sceneObject()->name() << " at " << time;
  }
}

TEST_F(MainSceneTest, TheSameWalkRepeatsExactly) {
  auto run = [this] {
    // Both runs share one data folder. The store is opened first so that DeleteAll() empties it,
    // and the second run then boots from the same blank state as the first.
    platform::Prefs::OpenDefault();
    platform::Prefs::DeleteAll();
    Boot();
    Walk(kUp, 2.5f);
    Walk(kRight, 1.0f);
    Walk(-kRight, 2.0f);
    Seconds(1.5f);
    // Returned by value, so the first run's figures outlive the engine that the second Boot()
    // replaces.
    return *Game::GameFigures();
  };
  const nlohmann::json first = run();
  // Two runs that cut nothing would also be equal; this makes sure the comparison covers real
  // play.
  EXPECT_GT(first["headsCut"].get<int>(), 0);
  EXPECT_EQ(run(), first);
}

class PurchaseTest : public MainSceneTest {
 protected:
  /// A saved game holding some money, then boot.
  void BootWithMoney(float money) {
    // The money has to be saved before Boot(), which opens the default store again and starts the
    // game from it.
    platform::Prefs::OpenDefault();
    platform::Prefs::SetFloat("main_money", money);
    Boot();
  }
  static UI::UIUpgradeButtons* Panel() { return UI::UIUpgradeButtons::Instance(); }
  static Rank* Strength() { return Game::UpgradeManager::Instance()->chainStrength.Get(); }
  // Matches the level exactly, not up to it. The pegs belong to the current boot, so ask again
  // after another Boot().
  static std::vector<Game::Peg*> PegsRequiring(int level) {
    std::vector<Game::Peg*> found;
    for (Game::Peg* peg : Pegs()) {
      if (peg->data->minChainStrengthRankLevel == level) found.push_back(peg);
    }
    return found;
  }
  /// Walks left onto the upgrade pad next to the start and waits for the panel.
  void WalkIntoTheZone() {
    Walk(-kRight, 1.5f);
    Seconds(0.6f);
  }
};

TEST_F(PurchaseTest, BuyingChainStrengthUnlocksTheNextKindWithAPopup) {
  BootWithMoney(100);
  const std::vector<Game::Peg*> sturdy = PegsRequiring(1);
  ASSERT_FALSE(sturdy.empty());
  EXPECT_FALSE(sturdy.front()->IsChainStrengthEnough());
  EXPECT_FALSE(Panel()->IsActive());
  WalkIntoTheZone();
  ASSERT_TRUE(Panel()->IsActive());

  // Read before the tap: once the level is bought, the same call answers for the level after it.
  const float price = Strength()->GetNextLevelPrice();
  Tap(kChainStrengthButton);
  EXPECT_FLOAT_EQ(Managers::CoreManager::Instance()->GameMoney(), 100 - price);
  EXPECT_EQ(Strength()->Level(), 1);
  ASSERT_FALSE(events->events().empty());
  // The newest event is the one the purchase sent, and its score is the level just reached.
  const auto& report = events->events().back();
  EXPECT_EQ(report["event"], "progression");
  EXPECT_EQ(report["progression"], "Chain Strength");
  EXPECT_EQ(report["score"], 1);
  // Unlocking shows in three places that must agree: the strength check passes, the head is active
  // in the scene and the lock icon is off.
  for (const Game::Peg* peg : sturdy) {
    EXPECT_TRUE(peg->IsChainStrengthEnough());
    EXPECT_TRUE(peg->headJoint->sceneObject()->activeInHierarchy());
    EXPECT_FALSE(peg->lockIcon->sceneObject()->activeSelf());
  }
  // One popup and one haptic for the purchase, however many pegs of that kind were unlocked.
  EXPECT_EQ(Popups(), 1u);
  EXPECT_EQ(haptics->Count(platform::HapticPreset::Success), 1u);
  Seconds(2.6f);
  EXPECT_EQ(Popups(), 0u) << "gone 2.5 s after it popped up";

  // As long as the walk onto the pad, in the opposite direction, which takes the avatar off it and
  // closes the panel.
  Walk(kRight, 1.5f);
  EXPECT_FALSE(Panel()->IsActive());
}

TEST_F(PurchaseTest, ARestartKeepsMoneyLevelAndRanksAndAnnouncesNothing) {
  BootWithMoney(100);
  WalkIntoTheZone();
  Tap(kChainStrengthButton);
  // Copied out now, because the managers holding these values are replaced by the next Boot().
  const float money = Managers::CoreManager::Instance()->GameMoney();
  const int level = Managers::CoreManager::Instance()->Level();
  engine->Quit();
  // The recorder belongs to the fixture and lives through both boots. Without this, the haptic of
  // the purchase itself would spoil the zero expected at the end.
  haptics->Clear();

  Boot();
  EXPECT_FLOAT_EQ(Managers::CoreManager::Instance()->GameMoney(), money);
  EXPECT_EQ(Managers::CoreManager::Instance()->Level(), level);
  EXPECT_EQ(Strength()->Level(), 1);
  // The saved rank must also reach the upgrade manager's value and the pegs' locks, not just the
  // rank object.
  EXPECT_EQ(Game::UpgradeManager::Instance()->ChainStrength(), 1);
  EXPECT_TRUE(PegsRequiring(1).front()->IsChainStrengthEnough());
  // A popup stays for 2.5 s, so one raised as play began would still be counted after this second.
  Seconds(1.0f);
  EXPECT_EQ(Popups(), 0u);
  EXPECT_EQ(haptics->Count(platform::HapticPreset::Success), 0u);
}

}  // namespace
}  // namespace game_e2e
