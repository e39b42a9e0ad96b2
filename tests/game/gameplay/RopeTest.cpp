// Rope control: stretching toward the chain length, the tension threshold and state,
// the contact scan, the haptic gate and the segment volumes.
#include <gtest/gtest.h>

#include "game/gameplay/RopeController.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/RopeTenser.h"
#include "platform/core/Time.h"
#include "platform/rope/Rope.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

using platform::Vec3;

class RopeTest : public GameTest {
 protected:
  // 13 points over 1.2 units make 12 segments of 0.1 each. Gravity is off so the line keeps its
  // shape, and the volume test can rely on that length.
  RopeTest() {
    platform::SceneObject* holder = platform::SceneObject::Create("Rope");
    rope = holder->AddComponent<platform::Rope>();
    rope->useGravity = false;
    rope->BuildLine(Vec3(0, 1, 0), Vec3(0, 1, 1.2f), 13);
    player = holder->AddComponent<Game::RopePlayer>();
    player->rope = rope;
  }
  platform::Rope* rope = nullptr;
  Game::RopePlayer* player = nullptr;
};

TEST_F(RopeTest, StretchingScaleStepsTowardTheChainLengthAndLandsOnIt) {
  upgrades->SetChainLength(1.5f);
  Frames(1, 0.02f);
  // The scale moves 0.02 in a 0.02 s frame, a rate of 1 per second.
  EXPECT_NEAR(rope->stretchingScale(), 1.02f, 1e-6f);
  Frames(1, 0.02f);
  EXPECT_NEAR(rope->stretchingScale(), 1.04f, 1e-6f);
  // From 1.04 the remaining 0.46 takes 23 steps, so 30 frames would overshoot if the last step
  // were not cut to the target. The exact comparison below relies on that.
  Frames(30, 0.02f);
  EXPECT_EQ(rope->stretchingScale(), 1.5f);
  upgrades->SetChainLength(1.0f);
  Frames(1, 0.02f);
  EXPECT_NEAR(rope->stretchingScale(), 1.48f, 1e-6f);
  Frames(30, 0.02f);
  EXPECT_EQ(rope->stretchingScale(), 1.0f);
}

TEST_F(RopeTest, ThresholdBlendsTheFourCorners) {
  auto* tenser = Make<Game::RopeTenser>("Tenser");
  struct Case {
    float speed, length, threshold;
  };
  // Speed runs from 3 to 10 and length from 0.5 to 3. The midpoint (6.5, 1.75) gives 1.0, the mean
  // of corners 0.5, 2, 1 and 0.5. The last case lies outside both ranges and is clamped to speed
  // 10 and length 0.5, giving 0.5.
  const Case cases[] = {
      {3, 0.5f, 0.5f}, {10, 3, 2}, {6.5f, 1.75f, 1.0f}, {3, 3, 1}, {20, -4, 0.5f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(tenser->Threshold(c.speed, 3, 10, c.length, 0.5f, 3), c.threshold)
        << c.speed << ", " << c.length;
  }
}

TEST_F(RopeTest, TensionAboveTheThresholdTensesAndEqualReleases) {
  auto* tenser = Make<Game::RopeTenser>("Tenser");
  int tensed = 0;
  int released = 0;
  tenser->RopeTensed.Add([&] {
    ++tensed;
    // Handlers run before the state flips, so one that asks IsTensed() still sees the old value.
    EXPECT_FALSE(tenser->IsTensed()) << "announced before the state changes";
  });
  tenser->RopeReleased.Add([&] { ++released; });
  tenser->ApplyTension(1.2f, 1.0f);
  // Still above the threshold, so the state does not change and no second event is raised.
  tenser->ApplyTension(1.3f, 1.0f);
  EXPECT_EQ(tensed, 1);
  EXPECT_TRUE(tenser->IsTensed());
  tenser->ApplyTension(1.0f, 1.0f);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(tenser->IsTensed());
  EXPECT_EQ(*tenser->GetStats(), "Rope tension: 0/0");
}

TEST_F(RopeTest, ContactsNearerThanTheTouchDistanceWithALivePegAreReported) {
  Game::Peg* peg = MakePeg(MakeKind(0));
  Frames(1);
  const platform::RopeCollider* head =
      peg->CurrentHead()->sceneObject()->GetComponent<platform::RopeCollider>();
  // The index identifies the collider in contacts. A negative one would make the contacts below
  // match no peg, so the test stops here.
  ASSERT_GE(head->index(), 0);
  int reported = 0;
  player->OnRopeCollided.Add([&] { ++reported; });
  auto contact = [&](float distance, int index) {
    platform::RopeContact made;
    made.distance = distance;
    made.colliderIndex = index;
    return made;
  };
  // The limit is strict: 0.0249 counts and 0.025 does not. Index 9999 belongs to no collider and
  // must be ignored even at distance 0.
  player->ScanContacts(
      {contact(0.0249f, head->index()), contact(0.025f, head->index()), contact(0.0f, 9999)});
  EXPECT_EQ(reported, 1);
  peg->CutHead();
  player->ScanContacts({contact(0.0f, head->index())});
  EXPECT_EQ(reported, 1) << "a broken peg (its head's collider gone) is not reported";
}

TEST_F(RopeTest, HapticGatePlaysAtMostOncePerRateAndNeverDropsTheFirst) {
  Frames(1);
  player->TryLightHaptic();
  player->TryLightHaptic();
  EXPECT_EQ(haptics->Count(platform::HapticPreset::LightImpact), 1u);
  // 0.2 s after the first pulse the gate is still shut, and 0.1 s later it is open, so the
  // interval lies between 0.2 and 0.3 s. A rate changed beyond that range fails here.
  Seconds(0.2f);
  player->TryLightHaptic();
  EXPECT_EQ(haptics->Count(platform::HapticPreset::LightImpact), 1u);
  Seconds(0.1f);
  player->TryLightHaptic();
  EXPECT_EQ(haptics->Count(platform::HapticPreset::LightImpact), 2u);
  Seconds(3);
  player->TryLightHaptic();
  EXPECT_EQ(haptics->Count(platform::HapticPreset::LightImpact), 3u) << "after a quiet spell";
}

TEST_F(RopeTest, ControllerMakesOneNamedVolumePerSegment) {
  // A chain length of 1 keeps the stretching scale at 1, so the segments stay 0.1 long.
  upgrades->SetChainLength(1);
  rope->sceneObject()->AddComponent<Game::RopeController>();
  Frames(2);
  platform::Transform* controller = rope->transform();
  // Stops the test on a wrong count, because the loop and GetChild(0) below index the children
  // directly.
  ASSERT_EQ(controller->childCount(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(controller->GetChild(i)->sceneObject()->name(), "elementTrigger" + std::to_string(i));
  }
  const platform::Transform* first = controller->GetChild(0);
  EXPECT_NEAR(first->lossyScale().x, 2, 1e-5f);
  EXPECT_NEAR(first->lossyScale().y, 3, 1e-5f);
  // Depth follows the segment length, 1.2 / 12 = 0.1, while width and height are the fixed 2 and
  // 3.
  EXPECT_NEAR(first->lossyScale().z, 0.1f, 1e-3f);
}

}  // namespace
}  // namespace game_test
