/*
 * Runs sequences of tweens through an engine stepped 0.1 s at a time and compares the callbacks
 * they fire with an expected journal. A test builds its timeline first, then runs frames, since a
 * sequence takes no more parts once it has started. The journal is not cleared within a test, so
 * each expected list repeats the earlier entries.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/Log.h"

namespace {

using namespace platform;
using namespace platform::tween;
using tweentest::TweenFixture;

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, AppendJoinAndDelayedInsertCompleteInOrderThenSequenceOnce) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  SceneObject* c = SceneObject::Create("c");
  Sequence sequence = NewSequence();
  // Timeline in seconds: rise 0 to 0.5, grow joined to it 0 to 0.3, jump 0.5 to 0.8, shrink
  // inserted at 0.2 but held back 0.4, so 0.6 to 0.9. The appended callback goes to the end of the
  // whole timeline, 0.9, not to the end of the jump.
  sequence.Append(MoveLocal(a->transform(), Vec3(1), 0.5f).OnComplete(Note("rise")))
      .Join(ScaleLocal(a->transform(), Vec3(2), 0.3f).OnComplete(Note("grow")))
      .Append(JumpLocal(b->transform(), Vec3(0, 0, 5), 1, 1, 0.3f).OnComplete(Note("jump")))
      .Insert(0.2f, ScaleLocal(c->transform(), Vec3(0), 0.3f)
                        .SetDelay(0.4f)
                        .OnStart(Note("shrink starts"))
                        .OnComplete(Note("shrink")))
      .AppendCallback(Note("callback"))
      .OnComplete(Note("sequence"));
  EXPECT_NEAR(sequence.duration(), 0.9f, 1e-6f);  // 0.2 + 0.4 + 0.3

  Frames(4);  // 0.4 s
  EXPECT_EQ(journal, std::vector<std::string>{"grow"});
  Frames(3);  // 0.7 s: the rise ended at 0.5, the delayed insert began at 0.6
  EXPECT_EQ(journal, (std::vector<std::string>{"grow", "rise", "shrink starts"}));
  Frames(3);  // 1.0 s
  EXPECT_EQ(journal, (std::vector<std::string>{"grow", "rise", "shrink starts", "jump", "shrink",
                                               "callback", "sequence"}));
  EXPECT_EQ(b->transform()->localPosition(), Vec3(0, 0, 5));
  EXPECT_EQ(c->transform()->localScale(), Vec3(0));
  EXPECT_FALSE(sequence.IsActive());
  // Further frames would show up a callback that fires twice.
  Frames(5);
  EXPECT_EQ(journal.size(), 7u);
  EXPECT_EQ(system().activeTweens(), 0);
  EXPECT_EQ(system().activeSequences(), 0);
}

TEST_F(SequenceTest, IntervalsDelayAndInsertedCallbacks) {
  Sequence sequence = NewSequence();
  // The delay shifts the whole timeline: "inserted" at 0.1 is due at 0.3 s, and the interval's end
  // at 0.3 is due at 0.5 s, the fifth frame.
  sequence.AppendInterval(0.3f)
      .AppendCallback(Note("after interval"))
      .InsertCallback(0.1f, Note("inserted"))
      .SetDelay(0.2f)
      .OnComplete(Note("done"));
  Frames(3);  // 0.3 s: 0.1 into the timeline
  EXPECT_EQ(journal, std::vector<std::string>{"inserted"});
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"inserted", "after interval", "done"}));
}

TEST_F(SequenceTest, DestroyedTargetEndsTheWholeSequenceSilently) {
  SceneObject* pickup = SceneObject::Create("pickup");
  SceneObject* other = SceneObject::Create("other");
  Sequence sequence = NewSequence();
  sequence.Append(MoveLocal(other->transform(), Vec3(1), 0.2f))
      .Append(MoveLocal(pickup->transform(), Vec3(1), 0.5f).OnComplete(Note("moved")))
      .OnComplete(Note("credited"));
  // At 0.3 s the first move has ended at 0.2 and the pickup's own move is under way, so the
  // destroyed target is the one being animated.
  Frames(3);
  Object::Destroy(pickup);
  Frames(10);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(system().activeTweens(), 0);
}

TEST_F(SequenceTest, KillCompletingRunsWhatRemainsInOrder) {
  SceneObject* object = SceneObject::Create("o");
  Sequence sequence = NewSequence();
  sequence.Append(MoveLocal(object->transform(), Vec3(1), 1.0f).OnComplete(Note("move")))
      .AppendCallback(Note("callback"))
      .OnComplete(Note("done"));
  Frames(1);
  // Only 0.1 s of the move has run. Completing must put the object at its end value and fire the
  // pending callbacks in timeline order, without another frame.
  sequence.Kill(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"move", "callback", "done"}));
  EXPECT_EQ(object->transform()->localPosition(), Vec3(1));

  Sequence silent = NewSequence();
  silent.Append(MoveLocal(object->transform(), Vec3(2), 1.0f)).OnComplete(Note("silent"));
  // Without the argument nothing is completed; 12 frames outlast the 1 s move, so "silent" would
  // have been journaled by then.
  silent.Kill();
  Frames(12);
  EXPECT_EQ(journal.size(), 3u);
  EXPECT_EQ(system().activeTweens(), 0);
}

TEST_F(SequenceTest, MisuseIsReportedAndChangesNothing) {
  CaptureLog log;
  SceneObject* object = SceneObject::Create("o");
  Sequence sequence = NewSequence();
  Tween tween = MoveLocal(object->transform(), Vec3(1), 1.0f);
  sequence.Append(tween);
  Sequence second = NewSequence();
  second.Append(tween);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Sequence: the tween to place is already in a sequence"));
  // A placed tween belongs to its sequence: killing it alone only logs a warning, and the handle
  // stays active.
  tween.Kill();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "ends with its sequence"));
  EXPECT_TRUE(tween.IsActive());
  // One frame starts the sequence, which fixes its timeline: the refused interval would have made
  // the duration 2.
  Frames(1);
  sequence.AppendInterval(1);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "AppendInterval after the sequence started"));
  EXPECT_NEAR(sequence.duration(), 1.0f, 1e-6f);
}

}  // namespace
