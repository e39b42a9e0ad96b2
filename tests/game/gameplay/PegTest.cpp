// Pegs: the tilt and spin thresholds for each rope state, the cut routine (payout one
// second after the cut, regrowth after the delay), locked and unlocked kinds, and the
// remote overwrite of the cut parameters.
#include <gtest/gtest.h>

#include "game/gameplay/ColorizeRenderers.h"
#include "game/gameplay/PegStrandColliderTrigger.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/PlayerRange.h"
#include "game/gameplay/RopeElementTrigger.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/RopeTenser.h"
#include "platform/math/Quaternion.h"
#include "platform/pool/ObjectPool.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

using platform::LogLevel;
using platform::Vec3;

// Drives pegs through their whole life: checked for tilt and spin, cut, paid for, regrown, locked
// and unlocked, resting and woken. The fixture keeps one unlocked peg worth 2 and a rope tenser,
// whose state selects which pair of thresholds applies. Many tests call the peg's own methods
// directly and look at once, while waits are used where a timer, physics or the rest check has to
// act. A resting peg is a disabled component, so enabled() tells whether its per-frame check is
// running.
class PegTest : public GameTest {
 protected:
  PegTest() {
    tenser = Make<Game::RopeTenser>("Tenser");
    kind = MakeKind(0, 2);
    peg = MakePeg(kind);
    Frames(1);
  }
  platform::Transform* Stem() const { return peg->headJoint->transform(); }
  /// Tilts the stem by `degrees` about x and runs the peg's per-frame check once.
  void TiltAndCheck(float degrees) {
    // The rotation is set and checked with no physics step between, so the peg sees exactly this
    // angle.
    Stem()->rotation(platform::Euler(degrees, 0, 0));
    peg->Update();
  }

  Game::RopeTenser* tenser = nullptr;
  Game::PegData* kind = nullptr;
  Game::Peg* peg = nullptr;
  std::vector<std::unique_ptr<platform::Material>> materials;
};

TEST_F(PegTest, TiltCutsAboveTheThresholdOfTheRopeState) {
  struct Case {
    bool tensed;
    float degrees;
    bool cut;
  };
  // One degree either side of the two thresholds, 30 with the rope released and 15 with it tensed.
  const Case cases[] = {{false, 31, true}, {false, 29, false}, {true, 16, true}, {true, 14, false}};
  for (const Case& c : cases) {
    // Each case needs its own peg, since a cut one stays broken for a while.
    peg = MakePeg(kind);
    Frames(1);
    tenser->ApplyTension(c.tensed ? 2.0f : 0.0f, 1.0f);
    ASSERT_FALSE(peg->IsBroken());
    TiltAndCheck(c.degrees);
    EXPECT_EQ(peg->IsCutting(), c.cut) << c.degrees << (c.tensed ? " tensed" : " released");
  }
}

TEST_F(PegTest, SpinCutsWhenTheAngleCheckIsOff) {
  // Turns off the tilt check for the tensed rope only; without this the 60 degrees below would cut
  // on their own.
  cutParams->cutAngleTensed = -1;
  tenser->ApplyTension(2.0f, 1.0f);
  TiltAndCheck(60);
  EXPECT_FALSE(peg->IsCutting()) << "a negative threshold switches the tilt check off";
  // The peg is still tilted from the step before, so speed is the only thing that changes.
  peg->headJoint->GetComponent<platform::RigidBody>()->angularVelocity(Vec3(14, 0, 0));
  peg->Update();
  EXPECT_TRUE(peg->IsCutting()) << "14 rad/s is above the tensed 13";
}

TEST_F(PegTest, CutPaysOneSecondLaterAndRegrowsAfterTheDelay) {
  // Not 1, so the payout shows that the factor is applied.
  upgrades->SetIncome(1.5f);
  auto* avatar = Make<Game::Player>("Avatar");
  auto* rope = Make<Game::RopePlayer>("Rope");
  rope->playerAvatar = avatar;
  int cuts = 0;
  int restored = 0;
  peg->onPegCut.Add([&] { ++cuts; });
  peg->onPegRestored.Add([&] { ++restored; });
  Frames(1);

  peg->CutHead();
  peg->CutHead();
  EXPECT_EQ(cuts, 1) << "a second cut during the wait does nothing";
  EXPECT_TRUE(peg->IsBroken());
  EXPECT_EQ(haptics->Count(platform::HapticPreset::LightImpact), 1u);
  // Checked at 0.9 s and again at 1.1 s, which brackets the payout at one second.
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(core->GameMoney(), 0);
  EXPECT_TRUE(peg->IsBroken());
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(core->GameMoney(), 3) << "moneyValue 2 x Income 1.5";
  EXPECT_FALSE(peg->IsBroken()) << "regrown after restoreDelay";
  EXPECT_EQ(restored, 1);
  // A pickup left in use would mean that the pool grows with each cut.
  EXPECT_EQ(platform::ObjectPool::Get().InUseCount(*pickup), 0u) << "the pickup went back";
}

TEST_F(PegTest, ACutWithoutAMoneyPickupStillPaysAndWarnsOnce) {
  upgrades->SetIncome(1.5f);
  Game::Peg* other = MakePeg(kind, Vec3(2, 0, 0));
  for (Game::Peg* bare : {peg, other}) bare->moneyPrefab = nullptr;
  Frames(1);
  peg->CutHead();
  other->CutHead();
  // With no pickup to wait for, the pay arrives well before the usual second.
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(core->GameMoney(), 6) << "moneyValue 2 x Income 1.5, for each peg";
  std::size_t warnings = 0;
  // Counted over the whole log, because two pegs lack the pickup and still only one warning is
  // expected.
  for (const platform::LogEntry& entry : log.Entries()) {
    if (entry.message.find("no money pickup") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1u);
}

// A cut head flies up and away from the avatar, never back over it towards the camera
// behind it.
TEST_F(PegTest, ACutHeadFliesAwayFromTheAvatar) {
  auto* avatar = Make<Game::Player>("Avatar");
  // Placed on the negative x and z side of the peg, so flying away means growing x and z.
  avatar->transform()->position(Vec3(-3, 0, -4));
  Make<Game::RopePlayer>("Rope")->playerAvatar = avatar;
  Seconds(0.5f);  // the head has grown in
  // Taken before the cut, because the head that flies off is to be followed, not the one that
  // regrows.
  Game::PegHead* head = peg->CurrentHead();
  ASSERT_NE(head, nullptr);
  const Vec3 start = head->transform()->position();
  peg->CutHead();
  Seconds(0.1f);
  const Vec3 moved = head->transform()->position() - start;
  EXPECT_GT(moved.x, 0.0f);
  EXPECT_GT(moved.z, 0.0f);
  EXPECT_GT(moved.y, 0.0f);
}

TEST_F(PegTest, LockedKindShowsItsLookAlikeUntilTheStrengthReachesIt) {
  Game::Peg* heavy = MakePeg(MakeKind(3));
  // One level short of the 3 this kind needs.
  strength->Level(2);
  Frames(1);
  EXPECT_FALSE(heavy->IsChainStrengthEnough());
  EXPECT_TRUE(heavy->staticParent->sceneObject()->activeSelf());
  EXPECT_EQ(heavy->staticParent->childCount(), 1u) << "the look-alike";
  EXPECT_TRUE(heavy->lockIcon->sceneObject()->activeSelf());
  EXPECT_FALSE(heavy->headJoint->sceneObject()->activeSelf());
  EXPECT_FALSE(heavy->baseParent->sceneObject()->activeSelf());
  EXPECT_EQ(heavy->levelText->text, "L.3");
  // 80 degrees is far past either threshold, so only the lock can hold the cut back.
  heavy->headJoint->transform()->rotation(platform::Euler(80, 0, 0));
  heavy->Update();
  EXPECT_FALSE(heavy->IsCutting()) << "a locked peg is never cut";

  // Reaching level 3 must switch the parts at once; no frame runs before they are checked.
  strength->BuyNextLevel();
  EXPECT_TRUE(heavy->IsChainStrengthEnough());
  EXPECT_TRUE(heavy->headJoint->sceneObject()->activeSelf());
  EXPECT_FALSE(heavy->lockIcon->sceneObject()->activeSelf());
  heavy->Update();
  // The stem is still tilted by 80 degrees, so the first check after the unlock cuts it.
  EXPECT_TRUE(heavy->IsCutting());
}

TEST_F(PegTest, AnIdlePegRestsUntilTheRopeNearsOrItIsCut) {
  Game::Peg* locked = MakePeg(MakeKind(2));
  Frames(2);
  EXPECT_FALSE(locked->enabled()) << "a locked peg has nothing to check";
  Seconds(0.5f);  // the head has grown in
  // Forced to sleep, so the test does not depend on how long physics takes to settle the stem.
  peg->headJoint->GetComponent<platform::RigidBody>()->Sleep();
  Frames(2);
  EXPECT_FALSE(peg->enabled()) << "a sleeping stem with no rope near";
  // The list is tied to the object being active and not to the component being enabled.
  EXPECT_EQ(Game::Peg::OnField().size(), 2u) << "resting pegs are still on the field";

  const platform::RopeElement segment{3, 4, 0.1f};
  peg->SetNearestElement(&segment);
  // The call itself wakes the peg; waiting for its own update would not work, as a disabled peg
  // gets none.
  EXPECT_TRUE(peg->enabled());
  Frames(2);
  // The stem still sleeps here, so the nearby rope alone keeps the peg checking.
  EXPECT_TRUE(peg->enabled()) << "kept awake while the rope is near";
  peg->SetNearestElement(nullptr);
  Frames(2);
  EXPECT_FALSE(peg->enabled());
  peg->CutHead();
  EXPECT_TRUE(peg->IsCutting()) << "code may cut a resting peg";

  // From 1 the purchase reaches 2, the level the locked peg needs.
  strength->Level(1);
  strength->BuyNextLevel();
  EXPECT_TRUE(locked->enabled()) << "unlocking brings it back";
}

TEST_F(PegTest, AFreshPegRestsAtOnceGrowsItsLooksInAndWakesWhenHitOrCut) {
  Game::PegData* looked = MakeKind(0);
  platform::SceneObject* look = platform::SceneObject::CreateUnborn("Head Look");
  look->transform()->SetParent(looked->headPrefab->transform(), false);
  // A final size other than 1 tells the look's own scale apart from the head's.
  look->transform()->localScale(Vec3(0.5f));
  Game::Peg* fresh = MakePeg(looked, Vec3(5, 0, 0));
  auto* stem = fresh->headJoint->GetComponent<platform::RigidBody>();
  Frames(1);
  EXPECT_TRUE(stem->IsSleeping()) << "asleep from its first step";
  EXPECT_EQ(fresh->staticParent->childCount(), 0u) << "no look-alike for an unlocked peg";
  const platform::Transform* head = fresh->CurrentHead()->transform();
  // The body's shape must not change while the look grows, or the growth would wake the stem.
  EXPECT_EQ(head->localScale(), Vec3(1.0f)) << "the collider comes at full size";
  EXPECT_LT(head->GetChild(0)->localScale().x, 0.5f) << "the look grows in";
  Seconds(0.5f);
  EXPECT_NEAR(head->GetChild(0)->localScale().x, 0.5f, 1e-5f);
  EXPECT_TRUE(stem->IsSleeping()) << "growing looks do not wake it";
  EXPECT_FALSE(fresh->enabled());

  platform::SceneObject* ball = platform::SceneObject::Create("Ball");
  // Slightly off centre, so the ball does not balance on top of the head.
  ball->transform()->position(head->position() + Vec3(0.05f, 1.0f, 0));
  ball->AddComponent<platform::SphereCollider>()->radius(0.2f);
  ball->AddComponent<platform::RigidBody>();
  // Long enough for a fall from one unit above.
  Seconds(0.6f);
  EXPECT_FALSE(stem->IsSleeping()) << "a falling ball wakes it";

  fresh->CutHead();
  // Just past the delay, so the new head is there but has not finished growing.
  Seconds(fresh->restoreDelay + 0.05f);
  ASSERT_FALSE(fresh->IsBroken());
  EXPECT_LT(fresh->CurrentHead()->transform()->localScale().x, 1.0f)
      << "after a cut the whole head regrows";
  EXPECT_FALSE(stem->IsSleeping());
}

TEST_F(PegTest, APegWithALockTemplateMakesItsLockAndLookAlikeParentOnlyWhenShownLocked) {
  platform::SceneObject* lock = platform::SceneObject::CreateUnborn("Lock");
  platform::SceneObject* label = platform::SceneObject::CreateUnborn("Level");
  label->transform()->SetParent(lock->transform(), false);
  label->AddComponent<platform::Text>();
  // Removes the lock, label and look-alike parent that MakePeg supplies and leaves only the
  // template. This has to happen before the peg's first frame, which decides what to build.
  auto withTemplate = [&](Game::PegData* pegKind, Vec3 foot) {
    Game::Peg* made = MakePeg(pegKind, foot);
    made->lockIcon.Reset();
    made->levelText.Reset();
    made->staticParent.Reset();
    made->lockPrefab = lock;
    return made;
  };
  Game::Peg* open = withTemplate(kind, Vec3(4, 0, 0));
  Game::Peg* locked = withTemplate(MakeKind(3), Vec3(6, 0, 0));
  strength->Level(2);
  Frames(1);
  EXPECT_FALSE(open->lockIcon) << "never shown locked";
  EXPECT_FALSE(open->staticParent) << "no look-alike, so no parent for one";
  ASSERT_TRUE(locked->lockIcon);
  // Parented to the peg itself, so the copy moves and disappears with it.
  EXPECT_EQ(locked->lockIcon->parent(), locked->transform());
  EXPECT_TRUE(locked->lockIcon->sceneObject()->activeSelf());
  ASSERT_TRUE(locked->levelText);
  EXPECT_EQ(locked->levelText->text, "L.3");
  ASSERT_TRUE(locked->staticParent);
  EXPECT_EQ(locked->staticParent->parent(), locked->transform());
  EXPECT_EQ(locked->staticParent->sceneObject()->name(), "Static");
  EXPECT_EQ(locked->staticParent->childCount(), 1u) << "the look-alike";
  EXPECT_TRUE(locked->staticParent->sceneObject()->activeInHierarchy());
  // Unlocking hides the parts and keeps them, so the references stay valid.
  strength->BuyNextLevel();
  EXPECT_FALSE(locked->lockIcon->sceneObject()->activeSelf());
  EXPECT_FALSE(locked->staticParent->sceneObject()->activeSelf());
}

TEST_F(PegTest, OnFieldFollowsPegsComingAndGoingAndTheirObjectsActivity) {
  ASSERT_EQ(Game::Peg::OnField(), std::vector<Game::Peg*>{peg});
  Game::Peg* second = MakePeg(kind);
  Game::Peg* third = MakePeg(kind);
  EXPECT_EQ(Game::Peg::OnField(), (std::vector<Game::Peg*>{peg, second, third}));
  // Membership changes within the call, with no frame in between.
  second->sceneObject()->SetActive(false);
  EXPECT_EQ(Game::Peg::OnField(), (std::vector<Game::Peg*>{peg, third}));
  second->sceneObject()->SetActive(true);
  // Removed before the next comparison, so the test does not settle where a reactivated peg
  // rejoins the list relative to the third.
  platform::Object::DestroyImmediate(third->sceneObject());
  EXPECT_EQ(Game::Peg::OnField(), (std::vector<Game::Peg*>{peg, second}));
}

TEST_F(PegTest, APegRestsOnlyOnceEverySegmentOverlappingItHasLeft) {
  Seconds(0.5f);
  platform::Collider* stem = peg->headJoint->GetComponent<platform::BoxCollider>();
  auto segment = [&](int first) {
    // Far off, so that only the calls below tell the peg about it.
    auto* trigger = Make<Game::RopeElementTrigger>("Segment");
    trigger->transform()->position(Vec3(100, 0, 0));
    trigger->SetupElement({first, first + 1, 0.1f}, nullptr, 0.2f);
    return trigger;
  };
  Game::RopeElementTrigger* earlier = segment(3);
  Game::RopeElementTrigger* later = segment(4);
  // The trigger handlers are called directly, which fixes the order: the later segment enters last
  // and leaves first, and the peg must fall back to the one still there.
  earlier->OnTriggerEnter(*stem);
  later->OnTriggerEnter(*stem);
  later->OnTriggerExit(*stem);
  EXPECT_TRUE(peg->IsNearestElement(earlier->element()));
  // With the stem asleep, only the remaining overlap can keep the peg awake.
  peg->headJoint->GetComponent<platform::RigidBody>()->Sleep();
  Frames(2);
  EXPECT_TRUE(peg->enabled()) << "the earlier segment still overlaps the stem";
  earlier->OnTriggerExit(*stem);
  Frames(2);
  EXPECT_FALSE(peg->enabled());
}

TEST_F(PegTest, RemoteJsonOverwritesOnlyTheFieldsItNames) {
  Game::PegCutParams params;
  // An empty document leaves the default of 15.
  params.Overwrite("{}", "Peg");
  EXPECT_FLOAT_EQ(params.cutAngleTensed, 15);
  // Mixes a value that switches a check off, an unknown member and a plain change; the field not
  // named keeps its 30.
  params.Overwrite(R"({"cutAngleTensed": -1, "tint": 3, "pegAngularSpeedThresholdReleased": 20})",
                   "Peg");
  EXPECT_FLOAT_EQ(params.cutAngleTensed, -1);
  EXPECT_FLOAT_EQ(params.pegAngularSpeedThresholdReleased, 20);
  EXPECT_FLOAT_EQ(params.cutAngleReleased, 30);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "unknown members are ignored";

  // A baseline, so that only warnings from the calls below are counted.
  const std::size_t warningsBefore = log.Count(LogLevel::Warning);
  // The bad member comes first, to show that reading goes on to the good one after it.
  const char* bad = R"({"cutAngleReleased": "steep", "cutAngleTensed": 12})";
  params.Overwrite(bad, "Peg");
  EXPECT_FLOAT_EQ(params.cutAngleReleased, 30) << "a bad member keeps its field";
  EXPECT_FLOAT_EQ(params.cutAngleTensed, 12);
  params.Overwrite(bad, "Peg");
  // The third pass over the same text; pegs share one document, so a warning from each would flood
  // the log.
  params.Overwrite(bad, "Peg");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "outside input: warned, the run goes on";
  EXPECT_EQ(log.Count(LogLevel::Warning), warningsBefore + 1) << "one per document, not per peg";
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Peg: /cutAngleReleased"));
  // Text that does not parse changes nothing and, being a different document, brings its own
  // warning.
  params.Overwrite("not json", "Peg");
  EXPECT_FLOAT_EQ(params.cutAngleTensed, 12);
  EXPECT_EQ(log.Count(LogLevel::Warning), warningsBefore + 2);
}

TEST_F(PegTest, RemoteThresholdsOutOfRangeAreReportedAndKeepTheirFields) {
  Game::PegCutParams params;
  // 1e39 is a valid double but beyond the largest float, about 3.4e38, so it must be refused
  // before it is narrowed.
  params.Overwrite(R"({"cutAngleTensed": 1e39, "pegAngularSpeedThresholdTensed": 1e39,
                       "cutAngleReleased": 40})",
                   "Peg");
  EXPECT_FLOAT_EQ(params.cutAngleTensed, 15);
  EXPECT_FLOAT_EQ(params.pegAngularSpeedThresholdTensed, 13);
  EXPECT_FLOAT_EQ(params.cutAngleReleased, 40) << "a good member still applies";
  // Outside input: one warning for the document, naming each bad member; no error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  std::size_t reports = 0;
  for (const platform::LogEntry& entry : log.Entries()) {
    if (entry.message.find("Remote value Peg") != std::string::npos) ++reports;
  }
  // Two members are bad, yet they share a single entry.
  EXPECT_EQ(reports, 1u);
  EXPECT_TRUE(log.ContainsFragment(
      LogLevel::Warning, "/cutAngleTensed: expected a value from -180 to 180, found 1e+39"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "/pegAngularSpeedThresholdTensed"));
}

TEST_F(PegTest, RangeExitStraightensAPegWithAHeadOnly) {
  auto* range = Make<Game::PlayerRange>("Range");
  auto* stranger = Make<platform::BoxCollider>("Stranger");
  platform::Collider* stem = peg->headJoint->GetComponent<platform::BoxCollider>();
  Frames(1);
  // Remembered before the tilt, as the pose the peg should return to.
  const platform::Quat upright = Stem()->rotation();
  Stem()->rotation(platform::Euler(10, 0, 0));
  // Any collider can leave the range, so one that is not part of a peg has to be ignored.
  range->OnTriggerExit(*stranger);
  EXPECT_FALSE(platform::QuatEquals(Stem()->rotation(), upright)) << "untagged: nothing";
  range->OnTriggerExit(*stem);
  EXPECT_TRUE(platform::QuatEquals(Stem()->rotation(), upright));

  peg->CutHead();
  Stem()->rotation(platform::Euler(10, 0, 0));
  // The same call that straightened the stem before now leaves the tilt, because the head is gone.
  range->OnTriggerExit(*stem);
  EXPECT_FALSE(platform::QuatEquals(Stem()->rotation(), upright)) << "no head: nothing";
}

TEST_F(PegTest, StrandTriggerSwitchesTheHeadsRopeColliderAndRegrowthKeepsIt) {
  auto* strand = Make<Game::PegStrandColliderTrigger>("Strand");
  platform::Collider* stem = peg->headJoint->GetComponent<platform::BoxCollider>();
  // Looks the collider up on each call, since regrowth replaces the head and an earlier pointer
  // would refer to the old one.
  auto headCollider = [&] {
    return peg->CurrentHead()->sceneObject()->GetComponent<platform::RopeCollider>();
  };
  strand->OnTriggerEnter(*stem);
  EXPECT_FALSE(headCollider()->enabled());
  peg->CutHead();
  // Past the regrowth delay, so the collider checked next belongs to a new head.
  Seconds(1.2f);
  ASSERT_FALSE(peg->IsBroken());
  EXPECT_FALSE(headCollider()->enabled()) << "a regrown head takes the stored setting";
  strand->OnTriggerExit(*stem);
  EXPECT_TRUE(headCollider()->enabled());
}

TEST_F(PegTest, LockedPegsGreyOutTheirLookAlike) {
  auto* grey = new platform::Material();
  auto* own = new platform::Material();
  materials.emplace_back(grey);
  materials.emplace_back(own);
  Game::PegData* heavy = MakeKind(1);
  // Set up on the prefab before the peg is made, so the copy shown on the field carries the
  // renderer and the grey material.
  platform::SceneObject* look = heavy->staticPrefab.Get();
  look->AddComponent<platform::MeshRenderer>()->sharedMaterial(own);
  look->AddComponent<Game::ColorizeRenderers>()->disabledMaterial = grey;
  Game::Peg* locked = MakePeg(heavy);
  Frames(1);
  // The copy under the peg is examined, not the prefab.
  const auto* renderer =
      locked->staticParent->GetChild(0)->sceneObject()->GetComponent<platform::MeshRenderer>();
  EXPECT_EQ(renderer->sharedMaterial(), grey);
  renderer->sceneObject()->GetComponent<Game::ColorizeRenderers>()->ResetRendererColors();
  // Only compared with the grey, so the test does not fix whether the restored material is the
  // original object.
  EXPECT_NE(renderer->sharedMaterial(), grey) << "its own material back";
}

}  // namespace
}  // namespace game_test
