/*
 * Tests the rope on its own: how it is built, its length at rest and under load, its stability
 * when whipped, its rest on the ground and its repeatability. The fixture builds ropes as straight
 * lines of particles under one solver, and the tests pin particles to anchors before they run the
 * engine. Length against rest length is the main measure of health, backed by checks for finite
 * values and for speed. The repeatability test makes its own engine and scene for each run instead
 * of using the fixture's helpers.
 */
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/platform/rope/RopeFixture.h"

namespace ropetest {
namespace {

TEST_F(RopeTest, ElementsAndLengthsFollowTheBlueprint) {
  // Four particles over 3 m give three elements of 1 m, and element i joins particles i and i + 1.
  Rope* rope = MakeRope(Vec3(0, 5, 0), Vec3(3, 5, 0), 4);
  ASSERT_EQ(rope->particleCount(), 4);
  ASSERT_EQ(rope->elements().size(), 3u);
  EXPECT_EQ(rope->elements()[2].particle1, 2);
  EXPECT_EQ(rope->elements()[2].particle2, 3);
  EXPECT_FLOAT_EQ(rope->restLength(), 3.0f);
  EXPECT_FLOAT_EQ(rope->CalculateLength(), 3.0f);
  EXPECT_EQ(rope->GetParticlePosition(3), Vec3(3, 5, 0));
  EXPECT_EQ(rope->GetParticlePosition(9), Vec3(0.0f)) << "out of range reads the origin";
  rope->stretchingScale(1.5f);
  EXPECT_FLOAT_EQ(rope->restLength(), 3.0f) << "the rest length is the blueprint's";
}

TEST_F(RopeTest, HangingRopeSettlesAtItsScaledRestLength) {
  // 40 particles make 39 gaps of 0.05 m, hence 1.95 m of rest length.
  Rope* rope = MakeRope(Vec3(0, 10, 0), Vec3(1.95f, 10, 0), 40);
  rope->damping = 1.0f;
  rope->Attach(0, Anchor(Vec3(0, 10, 0)));
  Run(10.0f);
  const float rest = rope->restLength();
  EXPECT_NEAR(rope->CalculateLength(), rest, 0.01f * rest);
  EXPECT_NEAR(rope->GetParticlePosition(39).x, 0.0f, 0.05f) << "swung down and settled";

  // The scale applies to a rope that already hangs: at 1.5 the 1.95 m rope must settle near 2.925
  // m, while restLength() keeps its old value.
  rope->stretchingScale(1.5f);
  Run(6.0f);
  EXPECT_NEAR(rope->CalculateLength(), 1.5f * rest, 0.01f * 1.5f * rest);
}

TEST_F(RopeTest, TautRopeBetweenTwoHeldEndsStaysFinite) {
  // Held at exactly its rest length, the chain cannot change length at all.
  Rope* rope = MakeRope(Vec3(0, 5, 0), Vec3(3, 5, 0), 30);
  rope->Attach(0, Anchor(Vec3(0, 5, 0)));
  rope->Attach(29, Anchor(Vec3(3, 5, 0)));
  Run(1.0f);
  // One sum covers all three parts, because a NaN or an infinity in any of them leaves the sum not
  // finite.
  for (const Vec3& p : rope->positions()) ASSERT_TRUE(std::isfinite(p.x + p.y + p.z));
  EXPECT_NEAR(rope->CalculateLength(), 3.0f, 0.01f);
}

struct WhipCase {
  const char* name;
  int substeps;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const WhipCase& test, std::ostream* out) {
  *out << test.name;
}

// Adds a parameter to the rope fixture, so the same whip runs once for each case in the list
// below.
class WhippingRopeTest : public RopeTest, public ::testing::WithParamInterface<WhipCase> {};

TEST_P(WhippingRopeTest, HoldsTogether) {
  // 50 m of rope pinned at one end and released level: the free end whips down and
  // round far faster than free fall, bending the chain sharply within a substep.
  Rope* rope = MakeRope(Vec3(0, 60, 0), Vec3(49.95f, 60, 0), 1000);
  // Set before the first frame so that the whole fall runs at this count; a single substep is the
  // hardest case.
  rope->substeps = GetParam().substeps;
  rope->Attach(0, Anchor(Vec3(0, 60, 0)));
  float fastest = 0.0f;
  float longest = 0.0f;
  for (int frame = 0; frame < 300; ++frame) {
    engine.RunFrame(kStep);
    // Length and speed are sampled after each frame, as the stretch peaks during the whip and is
    // gone once the rope calms down.
    const float length = rope->CalculateLength();
    ASSERT_TRUE(std::isfinite(length)) << "frame " << frame;
    longest = std::max(longest, length);
    for (const Vec3& v : rope->velocities()) fastest = std::max(fastest, glm::length(v));
  }
  // Guards the test itself: if the rope moved slowly, the length check below would prove little.
  EXPECT_GT(fastest, 30.0f) << "it whipped";
  EXPECT_LT(longest, 1.03f * rope->restLength()) << "it never came apart";
}

// The last argument turns the case name into the test's suffix, giving Ten and One instead of 0
// and 1.
INSTANTIATE_TEST_SUITE_P(Substeps, WhippingRopeTest,
                         ::testing::Values(WhipCase{"Ten", 10}, WhipCase{"One", 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RopeTest, ComplianceLetsARopeStretchUnderLoad) {
  Rope* stiff = MakeRope(Vec3(0, 10, 0), Vec3(2, 10, 0), 20);
  Rope* soft = MakeRope(Vec3(5, 10, 0), Vec3(7, 10, 0), 20);
  // Apart from this value and an offset of 5 m along x the two ropes are alike, so the extra 2
  // percent of length comes from compliance.
  soft->stretchCompliance = 0.002f;
  stiff->Attach(0, Anchor(Vec3(0, 10, 0)));
  soft->Attach(0, Anchor(Vec3(5, 10, 0)));
  Run(6.0f);
  EXPECT_GT(soft->CalculateLength(), stiff->CalculateLength() * 1.02f);
}

TEST_F(RopeTest, RopeRestingOnTheGroundNeitherGainsEnergyNorSinks) {
  Ground();
  Rope* rope = MakeRope(Vec3(-1, 0.2f, 0), Vec3(1, 0.2f, 0), 40);
  Run(1.0f);
  // Sums half the mass times speed squared over the particles, so any jitter shows as energy.
  auto kinetic = [&] {
    float energy = 0.0f;
    for (const Vec3& v : rope->velocities()) energy += 0.5f * rope->particleMass * glm::dot(v, v);
    return energy;
  };
  const float settled = kinetic();
  float highest = settled;
  // Starts far above any particle so that the first comparison replaces it.
  float lowest = 1e9f;
  for (int frame = 0; frame < 500; ++frame) {
    engine.RunFrame(kStep);
    highest = std::max(highest, kinetic());
    for (const Vec3& p : rope->positions()) lowest = std::min(lowest, p.y);
  }
  EXPECT_LE(kinetic(), settled + 1e-6f);
  EXPECT_LT(highest, 1e-4f);
  // The top of the ground is at y = 0, so a resting particle's centre should sit one radius above
  // it; 5 mm of sinking is allowed.
  EXPECT_GT(lowest, rope->particleRadius - 0.005f) << "no particle sinks into the ground";
  EXPECT_NEAR(rope->CalculateLength(), rope->restLength(), 0.01f);
}

TEST_F(RopeTest, RunsRepeatExactly) {
  // The ball has both a rigid body and a rope collider, so the run covers the exchange between
  // rope and physics too.
  auto run = [](std::vector<Vec3>& out) {
    Engine runEngine;
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->position(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size(Vec3(20, 1, 20));
    ground->AddComponent<RopeCollider>();
    SceneObject* object = SceneObject::Create("Rope");
    auto* rope = object->AddComponent<Rope>();
    rope->BuildLine(Vec3(0, 2, 0), Vec3(2, 3, 0.5f), 30);
    SceneObject* ball = SceneObject::Create("Ball");
    ball->transform()->position(Vec3(1, 1, 0));
    ball->AddComponent<SphereCollider>()->radius(0.3f);
    ball->AddComponent<RigidBody>();
    ball->AddComponent<RopeCollider>();
    runEngine.RunFrames(150, kStep);
    out = rope->positions();
    // The ball's position joins the list so that one comparison covers rope and body.
    out.push_back(ball->transform()->position());
  };
  std::vector<Vec3> first;
  std::vector<Vec3> second;
  run(first);
  run(second);
  // This must stop the test on a mismatch, because memcmp below reads first.size() entries from
  // both arrays.
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, not values within a tolerance: a difference in the last digit of one coordinate
  // after 150 frames fails.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
}

}  // namespace
}  // namespace ropetest
