// The money burst: emission timing, the free flight, the straight pull toward the
// screen point, and one report per arriving icon.
#include <gtest/gtest.h>

#include <memory>

#include "framework/helpers/MoneyFlowController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace {

using Helpers::MoneyFlowController;
using platform::Vec3;

class MoneyFlowTest : public ::testing::Test {
 protected:
  MoneyFlowTest() {
    platform::SceneObject* eye = platform::SceneObject::Create("Camera");
    eye->tag("MainCamera");
    camera = eye->AddComponent<platform::Camera>();
    platform::SceneObject* holder = platform::SceneObject::Create("Money");
    holder->SetActive(false);  // authored before it comes to life, as a scene file does
    particles = holder->AddComponent<platform::ParticleSystem>();
    particles->playOnAwake = false;
    particles->simulationSpace = platform::SimulationSpace::World;
    particles->startSpeed = 0;
    particles->startLifetime = 2;
    particles->maxParticles = 20;
    flow = holder->AddComponent<MoneyFlowController>();
    holder->SetActive(true);
    flow->moneyDestroyed.Add([this] { ++arrivals; });
    engine->RunFrame(kFrame);  // start: caches the particle system and the camera
  }
  Vec3 Target() const { return camera->ViewportToWorldPoint(Vec3(0.2f, 0.2f, 10)); }
  Vec3 FirstPosition() const {
    platform::Particle particle;
    particles->GetParticles(std::span(&particle, 1));
    return particle.position;
  }

  static constexpr float kFrame = 0.25f;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  platform::Camera* camera = nullptr;
  platform::ParticleSystem* particles = nullptr;
  MoneyFlowController* flow = nullptr;
  int arrivals = 0;
};

TEST_F(MoneyFlowTest, ABurstEmitsAtOnceOrOneIconPerDelayOfGameTime) {
  flow->deltaBetweenEmits = 0;
  flow->Burst({1, 2, 3}, 10);
  EXPECT_EQ(particles->particleCount(), 10);
  EXPECT_EQ(flow->transform()->position(), Vec3(1, 2, 3));
  particles->Clear();

  flow->deltaBetweenEmits = 0.5f;
  flow->Burst({0, 0, 5}, 3);
  EXPECT_EQ(particles->particleCount(), 1);  // the first at once
  engine->RunFrames(2, kFrame);
  EXPECT_EQ(particles->particleCount(), 2);
  platform::Time::timeScale(0);
  engine->RunFrames(8, kFrame);
  EXPECT_EQ(particles->particleCount(), 2);  // paused with the game time
  platform::Time::timeScale(1);
  engine->RunFrames(2, kFrame);
  EXPECT_EQ(particles->particleCount(), 3);
}

TEST_F(MoneyFlowTest, IconsFlyFreelyThenArePulledStraightToTheScreenPoint) {
  flow->deltaBetweenEmits = 0;
  flow->Burst({0, 0, 5}, 3);
  // Ages 0, 0.25, ..., 1: the controller leaves the icons alone.
  engine->RunFrames(5, kFrame);
  EXPECT_EQ(FirstPosition(), Vec3(0, 0, 5));
  // Age 1.5: halfway from where the pull began.
  engine->RunFrames(2, kFrame);
  const Vec3 halfway = Vec3(0, 0, 5) + (Target() - Vec3(0, 0, 5)) * 0.5f;
  EXPECT_NEAR(platform::Distance(FirstPosition(), halfway), 0.0f, 1e-4f);
  EXPECT_EQ(arrivals, 0);
  // Age 1.75 leaves 0.25 s, which this frame's simulation would spend: all three
  // arrive in this frame, each reported.
  // A handler may burst again: its icons survive the pass that reported the arrival.
  flow->moneyDestroyed.Add([this] { flow->Burst({0, 0, 5}, 1); });
  engine->RunFrame(kFrame);
  EXPECT_EQ(arrivals, 3);
  EXPECT_EQ(particles->particleCount(), 3);
}

TEST_F(MoneyFlowTest, ShortFramesReportAnIconWhenAtMostAFewHundredthsOfItsLifeRemain) {
  flow->deltaBetweenEmits = 0;
  flow->Burst({0, 0, 5}, 1);
  int frames = 0;
  while (arrivals == 0 && frames < 200) {
    engine->RunFrame(0.01f);
    ++frames;
  }
  EXPECT_EQ(arrivals, 1);
  // Reported in the first frame with 0.05 s or less to go (the 196th: 2 - 195 × 0.01),
  // short of the target.
  EXPECT_NEAR(frames, 196, 1);
  // The target follows the camera for icons already in flight.
  flow->Burst({0, 0, 5}, 1);
  engine->RunFrames(130, 0.01f);
  engine->RunFrame(0.01f);
  const float before = FirstPosition().y;
  camera->transform()->position({0, 10, 0});
  engine->RunFrame(0.01f);
  EXPECT_GT(FirstPosition().y, before + 2.0f);
}

}  // namespace
