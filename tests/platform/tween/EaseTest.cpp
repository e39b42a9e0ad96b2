/*
 * Pins the easing curves to known values, exact end points and overshoot by calling Evaluate
 * directly, with no engine or tween involved.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace {

using platform::tween::Ease;
using platform::tween::Evaluate;

TEST(EaseTest, KnownValuesAtMidpoint) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked by hand from the usual formulas: OutSine is sin(45 degrees), InOutCubic at 0.25 is 4 *
  // 0.25^3 = 0.0625, and OutExpo is 1 - 2^-5 = 0.96875.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.25f, 0.47265625f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutSine, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << static_cast<int>(c.ease);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneExactly) {
  // Walks the enum by number, so a curve declared after InOutBounce would go unchecked.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << e;
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << e;
    // Continuous at the ends (circular curves are steepest there).
    EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.02f) << e;
    EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.02f) << e;
  }
}

TEST(EaseTest, BackOvershootsAndElasticOscillates) {
  float highest = 0;
  // Samples t from 0.01 to 0.99 to find the peak, which lies about a tenth above the end value.
  for (int i = 1; i < 100; ++i) highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(highest, 1.1f, 0.01f);
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

}  // namespace
