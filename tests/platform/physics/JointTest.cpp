/*
 * Checks what a configurable joint holds, limits and releases, by watching poses while the engine
 * runs. One test knocks a sprung stem over, one toggles collision between two joined bodies, and
 * one moves a joint from one anchor to another and switches the anchors off and on. The phases
 * within a test build on each other, since every phase starts from the pose the last one left.
 */
#include "platform/math/Math.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/JointedPeg.h"

namespace physicstest {
namespace {

class JointTest : public PhysicsTest {
 protected:
  // A 1 m stem standing on a sprung joint at its foot (the origin), its top 1 m up.
  SceneObject* Stem() { return testsupport::MakeJointedPeg(Vec3(0)); }
  static float Tilt(SceneObject* stem) { return Angle(stem->transform()->up(), Vec3(0, 1, 0)); }
};

TEST_F(JointTest, SprungStemHitByABodyTiltsWithinItsLimitsAndReturnsUpright) {
  SceneObject* stem = Stem();
  SceneObject* ball = Ball("Ball", Vec3(-2, 0.9f, 0), 0.15f);
  auto* body = ball->GetComponent<RigidBody>();
  // Without gravity the ball flies level at y = 0.9 and strikes near the top of the 1 m stem,
  // where its push has the longest lever.
  body->useGravity(false);
  body->mass(2.0f);
  body->velocity(Vec3(8, 0, 0));
  float maxTilt = 0.0f;
  for (int i = 0; i < 100; ++i) {
    engine.RunFrame(kStep);
    maxTilt = std::max(maxTilt, Tilt(stem));
  }
  EXPECT_GT(maxTilt, 10.0f);
  // The limit is 40 degrees; 2 more are allowed because the solver may let a hard hit overshoot
  // slightly.
  EXPECT_LT(maxTilt, 40.0f + 2.0f);
  Run(4.0f);
  EXPECT_LT(Tilt(stem), 2.0f);
  // The position is the stem's centre, so with the stem upright a height of 0.5 puts the foot at y
  // = 0.
  EXPECT_NEAR(stem->transform()->position().y, 0.5f, 0.02f) << "the foot stays on its anchor";
}

TEST_F(JointTest, CollisionBetweenJointedBodiesIsSwitchableAtRunTime) {
  SceneObject* a = SceneObject::Create("A");
  a->AddComponent<BoxCollider>();
  auto* bodyA = a->AddComponent<RigidBody>();
  // A stays put, so any separation shows up in B's position alone.
  bodyA->isKinematic(true);
  SceneObject* b = SceneObject::Create("B");
  b->transform()->position(Vec3(0.5f, 0, 0));
  b->AddComponent<BoxCollider>();
  auto* bodyB = b->AddComponent<RigidBody>();
  bodyB->useGravity(false);
  auto* joint = b->AddComponent<ConfigurableJoint>();
  joint->connectedBody(bodyA);
  // With the other five axes locked, x is the one direction in which the boxes can part. They are
  // 1 wide and 0.5 apart, so they overlap by 0.5 until B reaches x = 1.
  joint->xMotion(JointMotion::Free);
  joint->yMotion(JointMotion::Locked);
  joint->zMotion(JointMotion::Locked);
  joint->angularXMotion(JointMotion::Locked);
  joint->angularYMotion(JointMotion::Locked);
  joint->angularZMotion(JointMotion::Locked);
  Run(1.0f);
  EXPECT_NEAR(b->transform()->position().x, 0.5f, 1e-3f) << "overlapping, yet not pushed apart";

  joint->enableCollision(true);
  Run(1.0f);
  EXPECT_GT(b->transform()->position().x, 0.95f) << "once switched on, the bodies separate";
}

TEST_F(JointTest, JointLetsGoOnlyWhenTheBodyItIsNowConnectedToLeaves) {
  auto anchor = [](const char* name, const Vec3& at) {
    SceneObject* object = SceneObject::Create(name);
    object->transform()->position(at);
    // Small enough to stay clear of the ball: the boxes reach in to x = -0.9 and 0.9, the ball out
    // to 0.2, so nothing but the joint can hold it up.
    object->AddComponent<BoxCollider>()->size(Vec3(0.2f));
    auto* body = object->AddComponent<RigidBody>();
    body->isKinematic(true);
    return body;
  };
  RigidBody* first = anchor("First", Vec3(-1, 3, 0));
  RigidBody* second = anchor("Second", Vec3(1, 3, 0));
  SceneObject* held = Ball("Held", Vec3(0, 3, 0), 0.2f);
  auto* joint = held->AddComponent<ConfigurableJoint>();
  joint->xMotion(JointMotion::Locked);
  joint->yMotion(JointMotion::Locked);
  joint->zMotion(JointMotion::Locked);
  joint->connectedBody(first);
  auto height = [held] { return held->transform()->position().y; };
  Run(0.5f);
  EXPECT_NEAR(height(), 3.0f, 0.01f);

  // Reconnected before the first anchor is switched off; in the other order the joint would lose
  // its body while still attached to it.
  joint->connectedBody(second);
  first->sceneObject()->SetActive(false);
  Run(0.5f);
  EXPECT_NEAR(height(), 3.0f, 0.01f) << "the body it was connected to leaving changes nothing";
  Run(2.5f);
  // Sleep is required here so that the next step also shows that losing the anchor wakes the ball.
  ASSERT_TRUE(held->GetComponent<RigidBody>()->IsSleeping()) << "held still, it falls asleep";
  second->sceneObject()->SetActive(false);
  Run(0.5f);
  EXPECT_LT(height(), 2.5f) << "the body it is connected to leaving lets it fall";
  second->sceneObject()->SetActive(true);
  Run(0.5f);
  // The ball fell while the anchor was away, so it is compared with the height at which it was
  // caught, not with the original 3.
  const float caught = height();
  Run(0.5f);
  EXPECT_NEAR(height(), caught, 0.01f) << "back, the body holds it again";
}

}  // namespace
}  // namespace physicstest
