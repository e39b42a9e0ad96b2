/*
 * Tests how ropes and rigid bodies act on each other: a rope tilts a sprung peg, rests on
 * colliders, falls through one that is switched off and holds up a hanging weight. The tests build
 * their scenes with the fixture's helpers, then step the engine at kStep and watch the extremes
 * over the frames. Contacts arrive through the OnCollision events of the solver or the rope and
 * name their collider by its registry index. One test runs the rope system's step and its event
 * raising by hand, in that order, to destroy a collider between them.
 */
#include "tests/platform/rope/RopeFixture.h"
#include "tests/support/JointedPeg.h"

namespace ropetest {
namespace {

class RopeCouplingTest : public RopeTest {
 protected:
  // A peg: a 1 m stem on a sprung joint at its foot, a head sphere on top carrying a
  // rope collider.
  SceneObject* Peg(const Vec3& foot) {
    SceneObject* stem = testsupport::MakeJointedPeg(foot, {.stemWidth = 0.1f,
                                                           .mass = 0.5f,
                                                           .limitDegrees = 70.0f,
                                                           .spring = {20.0f, 0.5f},
                                                           .headRadius = 0.15f});
    stem->transform()->GetChild(0)->sceneObject()->AddComponent<RopeCollider>();
    return stem;
  }
  // The angle in degrees between the stem's own up axis and world up, so 0 means upright.
  static float Tilt(SceneObject* stem) { return Angle(stem->transform()->up(), Vec3(0, 1, 0)); }
};

TEST_F(RopeCouplingTest, RopeDraggedAcrossAPegTiltsItAndLetsItSpringBack) {
  SceneObject* stem = Peg(Vec3(0));
  SceneObject* head = stem->transform()->GetChild(0)->sceneObject();
  const int headIndex = head->GetComponent<RopeCollider>()->index();
  // Two kinematic handles carry a rope at head height past the peg along +x.
  auto handle = [&](const Vec3& at) {
    // Kinematic bodies go where MovePosition puts them, so the pull of the rope cannot slow the
    // handles.
    SceneObject* object = SceneObject::Create("Handle");
    object->transform()->position(at);
    object->AddComponent<RigidBody>()->isKinematic(true);
    return object->GetComponent<RigidBody>();
  };
  RigidBody* left = handle(Vec3(-1.5f, 1.1f, -1.5f));
  RigidBody* right = handle(Vec3(-1.5f, 1.1f, 1.5f));
  // 31 particles over 3 m sit 0.1 m apart; the ends attached below are indices 0 and 30.
  Rope* rope = MakeRope(Vec3(-1.5f, 1.1f, -1.5f), Vec3(-1.5f, 1.1f, 1.5f), 31);
  // Without gravity the rope stays at the height of the head instead of sagging under it.
  rope->useGravity = false;
  rope->Attach(0, left->transform());
  rope->Attach(30, right->transform());
  std::vector<RopeContact> seen;
  solverObject->GetComponent<RopeSolver>()->OnCollision.Add(
      [&](const std::vector<RopeContact>& contacts) {
        // The contacts are gathered over the whole run and checked after it.
        seen.insert(seen.end(), contacts.begin(), contacts.end());
      });

  float maxTilt = 0.0f;
  // 150 frames of 0.02 s at 1.5 m/s move the handles 4.5 m, from x = -1.5 to 3, well past the peg
  // at 0.
  for (int frame = 0; frame < 150; ++frame) {
    const Vec3 step(1.5f * kStep, 0, 0);
    left->MovePosition(left->position() + step);
    right->MovePosition(right->position() + step);
    engine.RunFrame(kStep);
    maxTilt = std::max(maxTilt, Tilt(stem));
  }
  EXPECT_GT(maxTilt, 30.0f);
  // The joint limit is 70 degrees; 3 more are allowed for overshoot.
  EXPECT_LT(maxTilt, 70.0f + 3.0f);
  // The handles lift the rope clear; the stem springs back.
  for (int frame = 0; frame < 100; ++frame) {
    const Vec3 up(0, 3.0f * kStep, 0);
    left->MovePosition(left->position() + up);
    right->MovePosition(right->position() + up);
    engine.RunFrame(kStep);
  }
  Run(5.0f);
  EXPECT_LT(Tilt(stem), 3.0f);

  ASSERT_FALSE(seen.empty());
  bool touchedHead = false;
  for (const RopeContact& contact : seen) {
    EXPECT_LT(contact.distance, rope->contactOffset);
    EXPECT_GE(contact.particleIndex, 0);
    EXPECT_LT(contact.particleIndex, 31);
    EXPECT_EQ(contact.rope, rope);
    // A contact is reported as soon as its distance is under contactOffset, which need not mean
    // touching, so a real touch of the head asks for less than 0.025.
    touchedHead = touchedHead || (contact.colliderIndex == headIndex && contact.distance < 0.025f);
  }
  EXPECT_TRUE(touchedHead);
}

TEST_F(RopeCouplingTest, ContactOfAColliderDestroyedAfterTheStepNeverReachesTheEvent) {
  SceneObject* ground = Ground();
  SceneObject* block = SceneObject::Create("Block");
  block->transform()->position(Vec3(0.5f, 0.25f, 0));
  // The block spans y from 0 to 0.5, so the rope starts just above it and is long enough to reach
  // the ground on both sides.
  block->AddComponent<BoxCollider>()->size(Vec3(0.5f));
  block->AddComponent<RopeCollider>();
  Rope* rope = MakeRope(Vec3(-1, 0.55f, 0), Vec3(2, 0.55f, 0), 30);
  Run(0.5f);
  const int groundIndex = ground->GetComponent<RopeCollider>()->index();
  // Both indices are read while the block is alive, because the event handler still compares
  // against them after it is destroyed.
  const int blockIndex = block->GetComponent<RopeCollider>()->index();
  ASSERT_NE(groundIndex, blockIndex);
  int reported = 0;
  rope->OnCollision.Add([&](const std::vector<RopeContact>& contacts) {
    for (const RopeContact& contact : contacts) {
      EXPECT_NE(contact.colliderIndex, blockIndex);
      reported += contact.colliderIndex == groundIndex;
    }
  });
  RopeSystem& ropes = engine.GetSystem<RopeSystem>();
  // Step gathers the contacts and RaiseEvents delivers them. Destroying the block in between
  // leaves its contacts pending, and they must be dropped while those of the ground still arrive.
  ropes.Step();
  ASSERT_EQ(RopeColliders::Get(blockIndex), block->GetComponent<RopeCollider>());
  Object::DestroyImmediate(block);
  EXPECT_EQ(RopeColliders::Get(blockIndex), nullptr) << "the registry forgets it";
  ropes.RaiseEvents();
  EXPECT_GT(reported, 0) << "the other contacts still arrive";
}

TEST_F(RopeCouplingTest, SwitchedOffRopeColliderLetsTheRopeThrough) {
  SceneObject* ground = Ground();
  Rope* rope = MakeRope(Vec3(-1, 0.3f, 0), Vec3(1, 0.3f, 0), 20);
  Run(1.0f);
  EXPECT_GT(rope->GetParticlePosition(10).y, 0.0f);
  // The box collider stays enabled; switching off the rope collider alone is enough to let the
  // rope fall through.
  ground->GetComponent<RopeCollider>()->enabled(false);
  Run(1.0f);
  EXPECT_LT(rope->GetParticlePosition(10).y, -1.0f);
}

TEST_F(RopeCouplingTest, RopeHoldsADynamicBodyItIsAttachedTo) {
  SceneObject* weight = SceneObject::Create("Weight");
  weight->transform()->position(Vec3(2, 10, 0));
  weight->AddComponent<SphereCollider>()->radius(0.1f);
  weight->AddComponent<RigidBody>()->mass(1.0f);
  // The weight starts level with the anchor, 2 m away, so it swings down like a pendulum towards y
  // = 8.
  Rope* rope = MakeRope(Vec3(0, 10, 0), Vec3(2, 10, 0), 21);
  rope->Attach(0, Anchor(Vec3(0, 10, 0)));
  rope->Attach(20, weight->transform());
  const Vec3 anchor(0, 10, 0);
  float lowest = 10.0f;
  float longest = 0.0f;
  for (int frame = 0; frame < 300; ++frame) {
    engine.RunFrame(kStep);
    const Vec3 at = weight->transform()->position();
    lowest = std::min(lowest, at.y);
    longest = std::max(longest, glm::length(at - anchor));
    // Checked after every frame, since an attachment that lags during the swing could have caught
    // up by the end.
    ASSERT_LT(glm::length(rope->GetParticlePosition(20) - at), 0.05f) << "frame " << frame;
  }
  EXPECT_LT(lowest, 8.2f) << "it swung down";
  EXPECT_LT(longest, 2.0f * 1.1f) << "the rope held it, stretching a little under the swing";
}

}  // namespace
}  // namespace ropetest
