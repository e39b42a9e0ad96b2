/*
 * Checks the vector helpers, with most attention on tiny and zero vectors, where dividing by a
 * length would break down. Each helper has its own cut-off: Normalize compares the length,
 * VecEquals the squared distance, and Angle the product of both squared lengths. Results computed
 * through rounding steps are compared with a tolerance, while early exits and arrivals are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace platform {
namespace {

TEST(Vector, NormalizeZeroesAtOrBelowThreshold) {
  struct Case {
    Vec3 v;
    bool zero;
  };
  const Case cases[] = {
      {Vec3(0.0f), true},
      {Vec3(1e-5f, 0.0f, 0.0f), true},  // exactly the threshold counts as zero
      {Vec3(0.0f, 9e-6f, 0.0f), true},
      {Vec3(0.0f, 0.0f, 1.1e-5f), false},
      {Vec3(3.0f, 4.0f, 0.0f), false},
  };
  for (const Case& c : cases) {
    const Vec3 n = Normalize(c.v);
    if (c.zero) {
      // A short vector becomes exactly zero, so callers can test for it with ==.
      EXPECT_EQ(n, Vec3(0.0f)) << c.v.x << "," << c.v.y << "," << c.v.z;
    } else {
      EXPECT_NEAR(Magnitude(n), 1.0f, 1e-6f) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
  }
  // The two-component version has the same cut-off, and a length equal to it still counts as zero.
  EXPECT_EQ(Normalize(Vec2(1e-5f, 0.0f)), Vec2(0.0f));
  EXPECT_NEAR(Normalize(Vec2(3.0f, 4.0f)).y, 0.8f, 1e-6f);
}

TEST(Vector, VecEqualsUsesSquaredDistanceThreshold) {
  const Vec3 base(1.0f, 2.0f, 3.0f);
  // Equality here means closer than about 1e-5, because the squared distance is held against a
  // limit between 8.1e-11 and 1.21e-10.
  EXPECT_TRUE(VecEquals(base, base));
  EXPECT_TRUE(VecEquals(Vec3(0.0f), Vec3(9e-6f, 0.0f, 0.0f)));     // 8.1e-11 below
  EXPECT_FALSE(VecEquals(Vec3(0.0f), Vec3(1.1e-5f, 0.0f, 0.0f)));  // 1.21e-10 above
  EXPECT_FALSE(VecEquals(base, base + Vec3(0.0f, 0.0f, 1e-3f)));
  EXPECT_TRUE(VecEquals(Vec2(0.0f), Vec2(0.0f, 9e-6f)));
  EXPECT_FALSE(VecEquals(Vec2(0.0f), Vec2(0.0f, 1.1e-5f)));
}

TEST(Vector, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
  struct Case {
    Vec3 from, to;
    float expected;
  };
  // For the last two rows the products are 1e-8 * 1e-8 = 1e-16, which counts as zero, and 1e-6 *
  // 1e-6 = 1e-12, which is still measured. The second row shows that the direction of the turn is
  // not reported.
  const Case cases[] = {
      {Vec3(1, 0, 0), Vec3(0, 1, 0), 90.0f},
      {Vec3(1, 0, 0), Vec3(0, -1, 0), 90.0f},
      {Vec3(1, 0, 0), Vec3(-2, 0, 0), 180.0f},
      {Vec3(0, 5, 0), Vec3(0, 1, 0), 0.0f},
      {Vec3(1, 0, 0), Vec3(1, 1, 0), 45.0f},
      {Vec3(0), Vec3(0, 1, 0), 0.0f},
      {Vec3(0), Vec3(0), 0.0f},
      {Vec3(1e-9f, 0, 0), Vec3(0, 1e-9f, 0), 0.0f},
      // The threshold applies to the product of the squared lengths (1e-16 here).
      {Vec3(1e-4f, 0, 0), Vec3(0, 1e-4f, 0), 0.0f},
      {Vec3(1e-3f, 0, 0), Vec3(0, 1e-3f, 0), 90.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Angle(c.from, c.to), c.expected, 1e-3f)
        << "(" << c.from.x << "," << c.from.y << "," << c.from.z << ") to (" << c.to.x << ","
        << c.to.y << "," << c.to.z << ")";
  }
  // Rounding must never push acos past its domain (float acos near 1 is coarse, so
  // parallel vectors read a few hundredths of a degree at most).
  for (const Vec3& v : {Vec3(0.3f, 0.5f, 0.7f), Vec3(1e3f, -2e-3f, 7.0f), Vec3(0.1f)}) {
    for (const float k : {1.0f, 3.0f, 1e-3f}) {
      // If rounding lifted the cosine above 1, acos would return NaN and this comparison would
      // fail.
      EXPECT_NEAR(Angle(v, v * k), 0.0f, 0.05f) << v.x << " times " << k;
      EXPECT_NEAR(Angle(v, v * -k), 180.0f, 0.05f) << v.x << " times " << -k;
    }
  }
  EXPECT_NEAR(Angle(Vec2(1, 0), Vec2(0, -1)), 90.0f, 1e-4f);
}

TEST(Vector, SignedAngleTurnsFromOntoToAboutAxis) {
  const Vec3 up(0, 1, 0);
  // Forward to right about up is positive, which agrees with the direction of a positive yaw.
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(1, 0, 0), up), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vec3(1, 0, 0), Vec3(0, 0, 1), up), -90.0f, 1e-4f);
  const Vec3 from(0.2f, 0.0f, 1.0f);
  const Vec3 to(-0.7f, 0.0f, 0.4f);
  const float degrees = SignedAngle(from, to, up);
  // Turning from by the measured angle has to line it up with to. Both are normalized first since
  // their lengths differ, about 1.02 and 0.81.
  EXPECT_TRUE(VecEquals(Normalize(AngleAxis(degrees, up) * from), Normalize(to)));
  // In two dimensions a turn from x towards y is positive.
  EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, -1)), -90.0f, 1e-4f);
}

TEST(Vector, MoveTowardsNeverOvershoots) {
  const Vec3 target(10, 0, 0);
  EXPECT_EQ(MoveTowards(Vec3(0), target, 4.0f), Vec3(4, 0, 0));
  EXPECT_EQ(MoveTowards(Vec3(8, 0, 0), target, 4.0f), target);
  // The distance is zero here, so the direction cannot be found by dividing by it.
  EXPECT_EQ(MoveTowards(target, target, 4.0f), target);
  // The distance is 5, equal to the step, and the target is still hit exactly. Half that step
  // below reaches the midpoint.
  EXPECT_EQ(MoveTowards(Vec3(0), Vec3(3, 4, 0), 5.0f), Vec3(3, 4, 0));
  EXPECT_TRUE(VecEquals(MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2.0f, 0.0f)));
  EXPECT_EQ(MoveTowards(Vec2(0), Vec2(0, 1), 5.0f), Vec2(0, 1));
}

TEST(Vector, ClampProjectReflect) {
  // The length is 5, so a limit of 2.5 halves the vector. A limit above the length leaves it
  // unchanged.
  EXPECT_TRUE(VecEquals(ClampMagnitude(Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2.0f, 0.0f)));
  EXPECT_EQ(ClampMagnitude(Vec3(3, 4, 0), 10.0f), Vec3(3, 4, 0));
  EXPECT_EQ(ClampMagnitude(Vec2(0, 4), 1.0f), Vec2(0, 1));

  const Vec3 v(2, 3, 4);
  // The length of the second vector cancels out: 15 / 25 * 5 = 3.
  EXPECT_TRUE(VecEquals(Project(v, Vec3(0, 5, 0)), Vec3(0, 3, 0)));
  // Projecting onto a zero vector returns zero, where the formula would give 0/0.
  EXPECT_EQ(Project(v, Vec3(0)), Vec3(0));
  EXPECT_TRUE(VecEquals(ProjectOnPlane(v, Vec3(0, 2, 0)), Vec3(2, 0, 4)));
  // The dot product with the normal is -1, so twice the normal is added and y goes from -1 to 1.
  EXPECT_TRUE(VecEquals(Reflect(Vec3(1, -1, 0), Vec3(0, 1, 0)), Vec3(1, 1, 0)));
  EXPECT_EQ(Scale(Vec3(1, 2, 3), Vec3(2, 3, 4)), Vec3(2, 6, 12));
  EXPECT_TRUE(VecEquals(Lerp(Vec3(0), Vec3(10), 2.0f), Vec3(10)));
  EXPECT_TRUE(VecEquals(LerpUnclamped(Vec3(0), Vec3(10), 2.0f), Vec3(20)));
}

TEST(Vector, SmoothDampSettlesOnTarget) {
  Vec3 position(0);
  Vec3 velocity(0);
  const Vec3 target(3, -4, 12);
  for (int frame = 0; frame < 300; ++frame) {
    position = SmoothDamp(position, target, velocity, 0.25f, 1.0f / 60.0f);
    // Motion starts at the origin, so a distance from there above the target's length of 13 would
    // mean an overshoot.
    ASSERT_LE(Distance(Vec3(0), position), Distance(Vec3(0), target) + 1e-4f);
  }
  // 300 frames are 5 seconds, or 20 smoothing times, which leaves ample room to settle.
  EXPECT_LT(Distance(position, target), 1e-3f);
}

}  // namespace
}  // namespace platform
