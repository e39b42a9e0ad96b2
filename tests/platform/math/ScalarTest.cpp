/*
 * Checks the scalar helpers for clamping, interpolation, angles and smoothing, mainly at the
 * points where they change behaviour: limits, zero-width ranges, wrap-around and arrival at a
 * target. Helpers meant to land on a value are compared exactly, the others with a tolerance.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace platform {
namespace {

TEST(Scalar, ClampAndLerpFamily) {
  EXPECT_EQ(Clamp(-1.0f, 0.0f, 2.0f), 0.0f);
  EXPECT_EQ(Clamp(3.0f, 0.0f, 2.0f), 2.0f);
  EXPECT_EQ(Clamp(7, 0, 5), 5);
  // Inverted limits are defined: the minimum wins.
  EXPECT_EQ(Clamp(1.0f, 2.0f, 0.0f), 2.0f);

  EXPECT_EQ(Lerp(10.0f, 20.0f, 1.5f), 20.0f);
  EXPECT_EQ(Lerp(10.0f, 20.0f, -1.0f), 10.0f);
  EXPECT_EQ(LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
  EXPECT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
  EXPECT_EQ(InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  // A range of zero width returns 0 instead of dividing by zero.
  EXPECT_EQ(InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
}

TEST(Scalar, RemapIsLinearAndUnclamped) {
  struct Case {
    float value, inMin, inMax, outMin, outMax, expected;
  };
  // Either range may run backwards: 5 in 10..0 is (5-10)/(0-10) = 0.5, and 2 in 0..4 is halfway
  // from 10 to -10, hence 0.
  const Case cases[] = {
      {5, 0, 10, 100, 200, 150}, {0, 0, 10, 100, 200, 100}, {20, 0, 10, 100, 200, 300},
      {-5, 0, 10, 100, 200, 50}, {5, 10, 0, 0, 1, 0.5f},    {2, 0, 4, 10, -10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Remap(c.value, c.inMin, c.inMax, c.outMin, c.outMax), c.expected)
        << "value " << c.value;
  }
}

TEST(Scalar, RepeatPingPongAndDeltaAngle) {
  EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
  // The result stays in 0..360 for negative input too, where fmod would return -10.
  EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
  EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(PingPong(2.0f, 2.0f), 2.0f);
  // The pattern repeats with period 4, so -1 matches 3, which is on the way back down at 4-3 = 1.
  EXPECT_FLOAT_EQ(PingPong(-1.0f, 2.0f), 1.0f);

  // The plain difference is 10-350 = -340, and one full turn brings it to 20. An exact half turn
  // is reported as positive.
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
}

TEST(Scalar, MoveTowardsStopsExactlyAtTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  const Case cases[] = {
      {0, 10, 3, 3},   {9, 10, 3, 10},                   // would overshoot: lands on target
      {0, -10, 3, -3}, {5, 5, 3, 5},   {0, 10, -2, -2},  // negative delta moves away
  };
  for (const Case& c : cases) {
    // Exact comparison, so that a caller may test for arrival with ==.
    EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
  }
  // The short way round, and the exact target (not an equivalent angle) once in reach.
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // The short way from 350 leads to 370, but the target is returned as it was passed in, 10.
  EXPECT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(Scalar, SmoothDampApproachesWithoutOvershoot) {
  float position = 0.0f;
  float velocity = 0.0f;
  float previous = position;
  for (int frame = 0; frame < 200; ++frame) {
    // velocity is read and updated by each call, so the same variable must be kept from frame to
    // frame for one motion.
    position = SmoothDamp(position, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_GE(position, previous);
    ASSERT_LE(position, 10.0f);
    previous = position;
  }
  EXPECT_NEAR(position, 10.0f, 1e-3f);

  // The speed limit holds from rest: one 0.1 s step at most 2 units/s moves at most 0.2.
  velocity = 0.0f;
  // The step lasts ten smoothing times, so without the last argument the value would jump most of
  // the way to 100.
  const float limited = SmoothDamp(0.0f, 100.0f, velocity, 0.01f, 0.1f, 2.0f);
  EXPECT_GT(limited, 0.0f);
  EXPECT_LE(limited, 0.2f + 1e-5f);

  // No time passing changes nothing.
  velocity = 4.0f;
  // Deriving a velocity from distance over time would divide by zero here, so the position and the
  // velocity both have to come back as they were.
  EXPECT_EQ(SmoothDamp(1.0f, 10.0f, velocity, 0.3f, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 4.0f);
}

TEST(Scalar, ApproximatelyAndSign) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.00001f));
  // The gap of 0.5 is 5e-7 of the value, the same ratio that passes near 1 above.
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative at large magnitudes
  EXPECT_TRUE(Approximately(0.0f, 5e-7f));        // absolute floor near zero
  EXPECT_FALSE(Approximately(0.0f, 1e-5f));
  // Zero counts as positive, negative zero included.
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(-3.0f), -1.0f);
}

}  // namespace
}  // namespace platform
