/*
 * Pins down the rotation conventions that the rest of the math relies on: left-handed axes, angles
 * in degrees, and Euler turns applied in the order z, x, y. Most checks rotate an axis vector and
 * compare where it lands, because q and -q are the same rotation and comparing components would
 * tell them apart. Where whole rotations are compared, QuatEquals ignores that sign. Degenerate
 * input such as zero vectors and parallel or opposite directions is covered beside the normal
 * cases.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace platform {
namespace {

// With x right, y up and z forward, the cross product of up and forward gives right.
const Vec3 kRight(1, 0, 0);
const Vec3 kUp(0, 1, 0);
const Vec3 kForward(0, 0, 1);

::testing::AssertionResult SameVec(const Vec3& actual, const Vec3& expected, float tolerance) {
  // The comparison is inclusive, so a tolerance of 0 asks for an exact match. A NaN distance
  // compares false and is reported as a failure.
  if (Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), want (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

TEST(Quaternion, AxesFollowTheLeftHandedConvention) {
  // Positive yaw turns forward to the right; positive pitch turns it down.
  EXPECT_TRUE(SameVec(AngleAxis(90, kUp) * kForward, kRight, 1e-6f));
  EXPECT_TRUE(SameVec(AngleAxis(90, kRight) * kForward, -kUp, 1e-6f));
  EXPECT_TRUE(SameVec(AngleAxis(90, kForward) * kRight, kUp, 1e-6f));
  // A zero axis gives no rotation, exactly. The next check shows that the length of the axis does
  // not matter.
  EXPECT_TRUE(SameVec(AngleAxis(90, Vec3(0)) * kRight, kRight, 0.0f));
  EXPECT_TRUE(SameVec(AngleAxis(90, kUp * 7.0f) * kForward, kRight, 1e-6f));
  // a * b applies b first.
  const Quat yaw = AngleAxis(90, kUp);
  const Quat roll = AngleAxis(90, kForward);
  // Roll takes right to up, and yaw leaves up alone, so both sides give up. In the opposite order
  // yaw would take right to -forward and roll would leave it there.
  EXPECT_TRUE(SameVec((yaw * roll) * kRight, yaw * (roll * kRight), 1e-6f));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  struct Case {
    Vec3 euler, input, expected;
  };
  // Each case gives a different answer under any other order of the three turns.
  const Case cases[] = {
      {Vec3(0, 90, 90), kRight, kUp},       // z: x->y; y leaves y alone
      {Vec3(90, 0, 90), kRight, kForward},  // z: x->y; x: y->z
      {Vec3(90, 90, 0), kForward, -kUp},    // x: z->-y; y leaves -y alone
      {Vec3(0, 90, 0), kForward, kRight},  {Vec3(30, 0, 0), kForward, Vec3(0, -0.5f, 0.8660254f)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameVec(Euler(c.euler) * c.input, c.expected, 1e-5f))
        << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  const Quat q = Euler(10, 20, 30);
  // The rightmost factor acts first, so this product spells out z, then x, then y.
  EXPECT_TRUE(QuatEquals(q, AngleAxis(20, kUp) * AngleAxis(10, kRight) * AngleAxis(30, kForward)));
}

TEST(Quaternion, EulerAnglesInvertsEuler) {
  struct Case {
    Vec3 in, out;
  };
  // Inputs keep pitch within 90 degrees of level, where the angles come back as given apart from
  // wrapping: -10 returns as 350 and 450 as 90.
  const Case cases[] = {
      {Vec3(0, 0, 0), Vec3(0, 0, 0)},
      {Vec3(10, 20, 30), Vec3(10, 20, 30)},
      {Vec3(-10, -20, -30), Vec3(350, 340, 330)},
      {Vec3(80, 270, 359), Vec3(80, 270, 359)},
      {Vec3(0, 450, 0), Vec3(0, 90, 0)},
      {Vec3(-45, 0, 180), Vec3(315, 0, 180)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameVec(EulerAngles(Euler(c.in)), c.out, 2e-3f))
        << "in " << c.in.x << "," << c.in.y << "," << c.in.z;
  }
  // Pitch past 90 has an equivalent form with pitch inside [-90, 90].
  EXPECT_TRUE(SameVec(EulerAngles(Euler(120, 0, 0)), Vec3(60, 180, 180), 2e-3f));

  // Whatever the angles, including straight up and down, the rotation survives the trip
  // and every angle lands in [0, 360).
  Random random(7);
  // Every fifth sample has pitch of exactly 90 or -90, alternating. Yaw and roll then turn about
  // the same line, so many angle triples describe one rotation.
  for (int i = 0; i < 500; ++i) {
    const Quat q = i % 5 == 0 ? Euler(i % 10 == 0 ? 90.0f : -90.0f, random.NextRange(0.0f, 360.0f),
                                      random.NextRange(0.0f, 360.0f))
                              : random.NextRotationUniform();
    const Vec3 e = EulerAngles(q);
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_GE(e[axis], 0.0f);
      // The upper bound is strict because wrapping can round onto it: in float, -1e-6 + 360 is
      // exactly 360.
      ASSERT_LT(e[axis], 360.0f);
    }
    // Compares rotations, not angles, since the angles are not unique when looking straight up or
    // down.
    ASSERT_TRUE(QuatEquals(Euler(e), q)) << "sample " << i;
  }
}

TEST(Quaternion, LookRotationBuildsTheLeftHandedFrame) {
  struct Case {
    Vec3 forward, up, expectedRight;
  };
  const Case cases[] = {
      {kForward, kUp, kRight},
      {kRight, kUp, -kForward},  // facing right: the right hand points back
      {-kForward, kUp, -kRight},
      {kForward, kRight, -kUp},  // rolled so that up is +x
      {Vec3(0, 3, 3), kUp, kRight},
  };
  for (const Case& c : cases) {
    const Quat q = LookRotation(c.forward, c.up);
    EXPECT_TRUE(SameVec(q * kForward, Normalize(c.forward), 1e-5f));
    EXPECT_TRUE(SameVec(q * kRight, c.expectedRight, 1e-5f));
    // Up need only lean to the same side as the request, because it is made perpendicular to
    // forward. For forward (0, 3, 3) it becomes about (0, 0.707, -0.707).
    EXPECT_GT(Dot(q * kUp, c.up), 0.0f);
  }
  EXPECT_TRUE(QuatEquals(LookRotation(kRight), Euler(0, 90, 0)));
  // Looking down by 45 degrees reads as positive pitch.
  EXPECT_TRUE(SameVec(EulerAngles(LookRotation(Vec3(0, -1, 1))), Vec3(45, 0, 0), 1e-3f));
  // Up that leans toward forward is straightened.
  EXPECT_TRUE(SameVec(LookRotation(kForward, Vec3(0, 1, 1)) * kUp, kUp, 1e-5f));
}

TEST(Quaternion, LookRotationDegenerateInputs) {
  EXPECT_TRUE(QuatEquals(LookRotation(Vec3(0)), Identity()));
  // A forward vector this short is treated like a zero one and gives no rotation.
  EXPECT_TRUE(QuatEquals(LookRotation(Vec3(1e-6f, 0, 0)), Identity()));
  // Forward parallel to up leaves the roll undetermined, as their cross product is zero. The test
  // therefore asks only for a unit quaternion that faces the right way.
  for (const Vec3& forward : {kUp, -kUp, Vec3(0, 2, 0)}) {
    const Quat q = LookRotation(forward, kUp);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_TRUE(SameVec(q * kForward, Normalize(forward), 1e-5f));
  }
  EXPECT_TRUE(SameVec(LookRotation(kRight, Vec3(0)) * kForward, kRight, 1e-5f));
}

TEST(Quaternion, FromToRotation) {
  const Vec3 from = Normalize(Vec3(1, 2, 3));
  const Vec3 to = Normalize(Vec3(-3, 1, 0.5f));
  EXPECT_TRUE(SameVec(FromToRotation(from, to) * from, to, 1e-5f));
  EXPECT_TRUE(SameVec(FromToRotation(kRight * 4.0f, kUp) * kRight, kUp, 1e-5f));
  // Opposite vectors also have a zero cross product, so some perpendicular axis must be picked.
  // Several directions are tried because one fixed fallback axis would be parallel to one of them.
  for (const Vec3& v : {kRight, kUp, kForward, from}) {
    EXPECT_TRUE(SameVec(FromToRotation(v, -v) * v, -v, 1e-5f));
  }
  EXPECT_TRUE(QuatEquals(FromToRotation(kUp, kUp), Identity()));
  EXPECT_TRUE(QuatEquals(FromToRotation(Vec3(0), kUp), Identity()));
}

TEST(Quaternion, InterpolationTakesTheShortWay) {
  const Quat a = AngleAxis(10, kUp);
  const Quat b = AngleAxis(50, kUp);
  // -b is the same rotation; both interpolations must still pass through 30 degrees.
  for (const Quat& target : {b, -b}) {
    EXPECT_TRUE(QuatEquals(Nlerp(a, target, 0.5f), AngleAxis(30, kUp)));
    EXPECT_TRUE(QuatEquals(Slerp(a, target, 0.5f), AngleAxis(30, kUp)));
  }
  EXPECT_NEAR(glm::length(Nlerp(a, -b, 0.3f)), 1.0f, 1e-6f);
  // The factor is clamped: 2 acts as 1 and gives b, and -1 below acts as 0 and gives a.
  EXPECT_TRUE(QuatEquals(Nlerp(a, b, 2.0f), b));
  EXPECT_TRUE(QuatEquals(Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(QuatEquals(Nlerp(a, b, 0.0f), a));
}

TEST(Quaternion, AngleAndRotateTowards) {
  const Quat a = AngleAxis(10, kUp);
  const Quat b = AngleAxis(100, kUp);
  EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(a, -b), 90.0f, 1e-3f);
  // The cosine of half this angle differs from 1 by about 4e-9, which float cannot hold. Taking
  // acos of the dot product would therefore return 0 here.
  EXPECT_NEAR(Angle(Identity(), AngleAxis(0.01f, kRight)), 0.01f, 1e-4f);
  EXPECT_EQ(Angle(a, a), 0.0f);

  EXPECT_TRUE(QuatEquals(RotateTowards(a, b, 30.0f), AngleAxis(40, kUp)));
  // Only 90 degrees remain, less than the step of 200, so the target itself is returned and
  // compared exactly.
  EXPECT_EQ(RotateTowards(a, b, 200.0f), b);  // never past the target
  EXPECT_TRUE(QuatEquals(Inverse(b) * b, Identity()));
}

TEST(Quaternion, QuatEqualsIgnoresSignAndTinyDifferences) {
  const Quat q = Euler(10, 20, 30);
  EXPECT_TRUE(QuatEquals(q, -q));
  // The tolerance lies between this 0.01 degree difference, which passes, and the 1 degree below,
  // which does not.
  EXPECT_TRUE(QuatEquals(q, q * AngleAxis(0.01f, kUp)));
  EXPECT_FALSE(QuatEquals(q, q * AngleAxis(1.0f, kUp)));
}

TEST(Quaternion, TRSScalesThenRotatesThenTranslates) {
  // The uneven scale exposes the order. Rotating before scaling would send the first point to (3,
  // 2, 3) and the second to (1, 2, 2).
  const Mat4 m = TRS(Vec3(1, 2, 3), AngleAxis(90, kUp), Vec3(2, 1, 1));
  const Vec4 p = m * Vec4(0, 0, 1, 1);  // forward unit point: rotated to +x
  EXPECT_TRUE(SameVec(Vec3(p), Vec3(2, 2, 3), 1e-5f));
  const Vec4 q = m * Vec4(1, 0, 0, 1);  // scaled to 2, rotated to -z
  EXPECT_TRUE(SameVec(Vec3(q), Vec3(1, 2, 1), 1e-5f));
}

}  // namespace
}  // namespace platform
