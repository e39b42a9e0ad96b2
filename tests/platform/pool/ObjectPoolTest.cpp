/*
 * Drives the shared object pool through spawning, returning and reusing copies of one template,
 * while a live engine supplies frames and game time. The fixture builds the template before each
 * test, and a probe component on it records how often and where a copy was enabled, which shows
 * the order in which the pool places and activates. Delays are tested by running a known number of
 * 0.02 s frames and looking on both sides of the deadline. The later tests cover copies, templates
 * and calls that break the normal spawn and return cycle.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/pool/ObjectPool.h"
#include "platform/reflect/Reflect.h"

namespace pooltest {

/// Notes where its object stood each time it was enabled.
class PoseProbe : public platform::Component {
  PLATFORM_OBJECT(PoseProbe)
 public:
  // The position is read inside the callback, so a copy activated first and moved afterwards would
  // record its old place.
  void OnEnable() override {
    ++enables;
    enabledAt = transform()->position();
  }
  int enables = 0;
  platform::Vec3 enabledAt{0.0f};
};

}  // namespace pooltest

PLATFORM_REGISTER_TYPE(pooltest::PoseProbe, "pooltest::PoseProbe") {
  type.Base<platform::Component>();
}

namespace {

using namespace platform;
using pooltest::PoseProbe;

const Quat kNoRotation(1, 0, 0, 0);

class ObjectPoolTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the engine already exists when the template
  // is created.
  ObjectPoolTest() {
    coin = SceneObject::CreateUnborn("Coin");
    coin->AddComponent<PoseProbe>();
  }
  Engine engine;
  SceneObject* coin = nullptr;
  ObjectPool& pool = ObjectPool::Get();
};

TEST_F(ObjectPoolTest, ReturnedCopyIsReusedAtTheNewPoseAndParent) {
  SceneObject* first = pool.Spawn(coin, Vec3(1, 0, 0), kNoRotation);
  SceneObject* second = pool.Spawn(coin, Vec3(2, 0, 0), kNoRotation);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(pool.InUseCount(*coin), 2u);

  pool.Return(first);
  engine.RunFrames(3, 0.02f);
  EXPECT_FALSE(first->activeSelf()) << "a returned copy is kept, deactivated";
  EXPECT_EQ(pool.FreeCount(*coin), 1u);

  SceneObject* holder = SceneObject::Create("Holder");
  SceneObject* reused = pool.Spawn(coin, Vec3(0, 5, 0), kNoRotation, holder->transform());
  EXPECT_EQ(reused, first);
  EXPECT_TRUE(reused->activeInHierarchy());
  EXPECT_EQ(reused->transform()->parent(), holder->transform());
  auto* probe = reused->GetComponent<PoseProbe>();
  // One enable comes from the first spawn and one from the reuse; the count carries over because
  // it is the same object.
  EXPECT_EQ(probe->enables, 2);
  EXPECT_TRUE(VecEquals(probe->enabledAt, Vec3(0, 5, 0))) << "placed before it is enabled";
  EXPECT_EQ(pool.FreeCount(*coin), 0u);
  EXPECT_EQ(pool.InUseCount(*coin), 2u);
}

TEST_F(ObjectPoolTest, CopyDestroyedElsewhereIsNotHandedOut) {
  SceneObject* first = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  pool.Return(first);
  // The copy dies while it waits in the pool, so the next spawn must notice that and supply a live
  // one.
  Object::DestroyImmediate(first);
  SceneObject* next = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->activeInHierarchy());
}

TEST_F(ObjectPoolTest, DelayedReturnWaitsForGameTimeAndSkipsAReusedCopy) {
  SceneObject* copy = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  pool.Return(copy, 0.5f);
  // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay; the 10 below bring it to 0.6 s.
  engine.RunFrames(20, 0.02f);
  EXPECT_TRUE(copy->activeSelf());
  engine.RunFrames(10, 0.02f);
  EXPECT_FALSE(copy->activeSelf());

  // Returned late, but handed out again before the delay ran out: the stale return must
  // not take it away from its new user.
  SceneObject* again = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  ASSERT_EQ(again, copy);
  pool.Return(again, 0.2f);
  pool.Return(again);
  ASSERT_EQ(pool.Spawn(coin, Vec3(0.0f), kNoRotation), copy);
  // 0.4 s passes here, well beyond the 0.2 s of the stale return.
  engine.RunFrames(20, 0.02f);
  EXPECT_TRUE(copy->activeSelf());
}

TEST_F(ObjectPoolTest, CopiesOfADestroyedTemplateAreDestroyed) {
  // Held by Ref because the test asks about the copies after their destruction: a Ref then tests
  // false, where a raw pointer would dangle.
  Ref<SceneObject> out = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  Ref<SceneObject> kept = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  pool.Return(kept.Get());
  Object::DestroyImmediate(coin);
  engine.RunFrame(0.02f);
  EXPECT_FALSE(out);
  EXPECT_FALSE(kept);
}

TEST_F(ObjectPoolTest, MisuseIsReportedAndHandled) {
  CaptureLog log;
  EXPECT_EQ(pool.Spawn(nullptr, Vec3(0.0f), kNoRotation), nullptr);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no template"));

  Ref<SceneObject> stranger = SceneObject::Create("Stranger");
  pool.Return(stranger.Get());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Stranger was not spawned by the pool"));
  engine.RunFrame(0.02f);
  EXPECT_FALSE(stranger);

  SceneObject* copy = pool.Spawn(coin, Vec3(0.0f), kNoRotation);
  pool.Return(copy);
  // The copy is already free here, so this call may only warn.
  pool.Return(copy);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "already returned"));
  EXPECT_EQ(pool.FreeCount(*coin), 1u) << "a double return must not queue the copy twice";
}

}  // namespace
