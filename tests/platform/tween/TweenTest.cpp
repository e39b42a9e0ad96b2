/*
 * Checks single tweens against values worked out by hand, from their creation to completion, kill
 * or loss of their target. Each test makes scene objects, starts tweens on them and steps the
 * engine through Frames, by 0.1 s unless told otherwise, then reads the object and the journal
 * written by Note. Linear easing is set wherever a value is checked part way with simple
 * fractions. The active count from the shared TweenSystem shows whether ended tweens were
 * released.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"

namespace {

using namespace platform;
using namespace platform::tween;
using tweentest::TweenFixture;

using TweenTest = TweenFixture;

TEST_F(TweenTest, LinearMoveHitsEachFrameAndCompletesOnceOnTime) {
  SceneObject* object = SceneObject::Create("mover");
  Tween tween = Move(object->transform(), Vec3(4, 0, 0), 1.0f)
                    .SetEase(Ease::Linear)
                    .OnStart(Note("start"))
                    .OnComplete(Note("complete"));
  // The tween advances in the frame it was made: 0.25 s frames give quarter steps.
  for (int frame = 1; frame <= 4; ++frame) {
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(object->transform()->position().x, static_cast<float>(frame)) << frame;
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(tween.IsActive());
  // The tween is over; these frames would reveal a second "complete" or a tween still held by the
  // system.
  Frames(3);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(system().activeTweens(), 0);
}

TEST_F(TweenTest, DelayPostponesStartAndStartValueIsReadThen) {
  SceneObject* object = SceneObject::Create("mover");
  ScaleLocal(object->transform(), Vec3(2), 0.5f)
      .SetDelay(0.5f)
      .SetEase(Ease::OutBack)
      .OnStart(Note("start"));
  Frames(4);  // 0.4 s: still waiting
  EXPECT_TRUE(journal.empty());
  // Changed during the delay: a start value read at creation would miss this and begin from the
  // old scale.
  object->transform()->localScale(Vec3(1.5f));
  Frames(1);  // 0.5 s: starts from the scale it has now
  EXPECT_EQ(journal, std::vector<std::string>{"start"});
  EXPECT_FLOAT_EQ(object->transform()->localScale().x, 1.5f);
  // Progress is 0.3 / 0.5 = 0.6 and the distance left is 2 - 1.5 = 0.5, hence the expected 1.5 +
  // 0.5 * OutBack(0.6).
  Frames(3);  // 0.3 s into 0.5 s
  EXPECT_NEAR(object->transform()->localScale().x, 1.5f + 0.5f * Evaluate(Ease::OutBack, 0.6f),
              1e-4f);
  Frames(3);
  EXPECT_EQ(object->transform()->localScale(), Vec3(2));
}

TEST_F(TweenTest, JumpLandsExactlyOnItsEndAfterArcs) {
  SceneObject* object = SceneObject::Create("coin");
  object->transform()->position(Vec3(1, 0, 1));
  const Vec3 end(3.3f, 0.7f, -2.1f);
  Jump(object->transform(), end, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  // Half way: mid-point of the line plus the full jump height.
  EXPECT_NEAR(object->transform()->position().y, 0.35f + 2.0f, 1e-4f);
  Frames(5);
  EXPECT_EQ(object->transform()->position(), end);
}

TEST_F(TweenTest, TwoJumpsTouchDownHalfWay) {
  SceneObject* object = SceneObject::Create("coin");
  // Two jumps share the 1 s, so each arc lasts 0.5 s and the object is back on the ground after
  // five frames. A single jump would be at its full height of 1 there.
  JumpLocal(object->transform(), Vec3(0), 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(object->transform()->localPosition().y, 0.0f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutCallback) {
  SceneObject* object = SceneObject::Create("doomed");
  SceneObject* waiting = SceneObject::Create("waiting");
  // One tween is already moving and the other still waits out its delay when their targets go, one
  // through Destroy and one through DestroyImmediate. The test covers only 2.2 s of the 5 s delay,
  // so the end of the waiting tween shows in IsActive and the active count rather than in the
  // missing "start".
  Tween running = Move(object->transform(), Vec3(1), 1.0f).OnComplete(Note("complete"));
  Tween delayed = Move(waiting->transform(), Vec3(1), 1.0f).SetDelay(5).OnStart(Note("start"));
  Frames(2);
  Object::Destroy(object);
  Object::DestroyImmediate(waiting);
  Frames(20);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(running.IsActive());
  EXPECT_FALSE(delayed.IsActive());
  EXPECT_EQ(system().activeTweens(), 0);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeIsPaused) {
  SceneObject* scaled = SceneObject::Create("scaled");
  SceneObject* unscaled = SceneObject::Create("unscaled");
  MoveLocal(scaled->transform(), Vec3(1, 0, 0), 1.0f).SetEase(Ease::Linear);
  MoveLocal(unscaled->transform(), Vec3(1, 0, 0), 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
  // Stops game time only. The five frames still pass 0.1 s each to the unscaled tween, which gets
  // to 0.5 of its 1 s.
  Time::timeScale(0);
  Frames(5);
  EXPECT_EQ(scaled->transform()->localPosition().x, 0.0f);
  EXPECT_NEAR(unscaled->transform()->localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillStopsSilentlyOrCompletesOnRequest) {
  SceneObject* object = SceneObject::Create("mover");
  Tween quiet = MoveLocal(object->transform(), Vec3(1), 1.0f).OnComplete(Note("quiet"));
  Frames(1);
  quiet.Kill();
  Tween loud = ScaleLocal(object->transform(), Vec3(3), 1.0f).OnComplete(Note("loud"));
  // Killed before any frame has run, yet completing must still set the end scale and fire the
  // callback at once.
  loud.Kill(true);
  EXPECT_EQ(journal, std::vector<std::string>{"loud"});
  EXPECT_EQ(object->transform()->localScale(), Vec3(3));
  // Every standalone tween of a target at once.
  MoveLocal(object->transform(), Vec3(5), 1.0f);
  RotateLocal(object->transform(), Euler(0, 90, 0), 1.0f);
  // Returns how many tweens it ended: the move and the rotation. The two killed above are already
  // gone and do not count.
  EXPECT_EQ(tween::Kill(object->transform()), 2);
  EXPECT_EQ(system().activeTweens(), 0);
}

TEST_F(TweenTest, RelativeMoveAndRotation) {
  SceneObject* object = SceneObject::Create("mover");
  object->transform()->position(Vec3(1, 2, 3));
  // The offset adds to the position at the start, so y goes from 2 to 3 while x and z stay. The
  // rotation runs beside it on the same transform, and neither may disturb the other.
  MoveBy(object->transform(), Vec3(0, 1, 0), 0.5f);
  Rotate(object->transform(), Euler(0, 90, 0), 0.5f);
  Frames(5);
  EXPECT_EQ(object->transform()->position(), Vec3(1, 3, 3));
  EXPECT_TRUE(QuatEquals(object->transform()->rotation(), Euler(0, 90, 0)));
}

TEST_F(TweenTest, MaterialColourAndValueTweens) {
  Material material;
  material.color(Color::white);
  MaterialColor(&material, Color{0.5f, 0.5f, 0.5f, 1}, 1.0f).SetEase(Ease::Linear);
  float value = 10;
  // The tween reads its start through the first function and writes through the second. Both refer
  // to the local float, so the tween has to end before the test returns; the ten frames below see
  // to that. Half way, 10 to 20 gives 15 and the colour 1 to 0.5 gives 0.75.
  Value([&] { return value; }, [&](float v) { value = v; }, 20, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(material.color().r, 0.75f, 1e-5f);
  EXPECT_NEAR(value, 15.0f, 1e-4f);
  Frames(5);
  EXPECT_EQ(material.color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(value, 20.0f);
}

TEST_F(TweenTest, ValueTweenEndsWithItsOwner) {
  SceneObject* owner = SceneObject::Create("owner");
  float value = 0;
  // A value tween has no transform to watch, so the owner passed last decides how long it lives.
  // The setter must not run again once the owner is destroyed.
  Value(
      nullptr, [&](float v) { value = v; }, 1, 1.0f, owner)
      .OnComplete(Note("complete"));
  Frames(2);
  const float reached = value;
  Object::DestroyImmediate(owner);
  Frames(10);
  EXPECT_EQ(value, reached);
  EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, CallbacksMayStartTweensAndThoseStartNextFrame) {
  SceneObject* object = SceneObject::Create("popup");
  // Frame 2 completes the growth and its callback starts the shrink, which first advances in frame
  // 3: 2 to 0 at half time is 1. Had it advanced in frame 2 already, the scale would not be 2
  // there. Frame 4 ends the shrink and destroys the object.
  ScaleLocal(object->transform(), Vec3(2), 0.2f).SetEase(Ease::Linear).OnComplete([&] {
    ScaleLocal(object->transform(), Vec3(0), 0.2f).SetEase(Ease::Linear).OnComplete([&] {
      Object::Destroy(object);
    });
  });
  Frames(2);
  EXPECT_EQ(object->transform()->localScale(), Vec3(2));
  Frames(1);
  EXPECT_NEAR(object->transform()->localScale().x, 1.0f, 1e-5f);
  // Taken while the object is alive, because a raw pointer could not tell afterwards that it was
  // destroyed.
  Ref<SceneObject> ref(object);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(TweenTest, NullTargetIsRefusedWithAnError) {
  CaptureLog log;
  // A refused tween still gives back a handle that accepts chained settings, so callers need no
  // check before SetEase.
  Tween tween = Move(nullptr, Vec3(1), 1.0f).SetEase(Ease::Linear);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Tween: Move needs a target; none was given"));
}

TEST_F(TweenTest, CapacityGrowsWhenExceededAndStaleHandlesStayStale) {
  SetCapacity(4, 1);
  SceneObject* object = SceneObject::Create("mover");
  std::vector<Tween> tweens;
  // Ten tweens against room for four force the storage to grow while the earlier handles are held.
  // Each lasts 0.1 s, so the single frame below ends them all.
  for (int i = 0; i < 10; ++i) tweens.push_back(MoveLocal(object->transform(), Vec3(1), 0.1f));
  EXPECT_GE(system().tweenCapacity(), 10);
  Frames(1);
  for (Tween tween : tweens) EXPECT_FALSE(tween.IsActive());
  // A reused slot does not revive an old handle.
  Tween fresh = MoveLocal(object->transform(), Vec3(2), 1.0f);
  EXPECT_TRUE(fresh.IsActive());
  for (Tween tween : tweens) EXPECT_FALSE(tween.IsActive());
}

}  // namespace
