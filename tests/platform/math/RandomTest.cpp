/*
 * Checks that the generator is repeatable and that its ranges and shapes respect their limits.
 * Seeds are fixed, so even the statistical checks give the same result on each run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/math/Random.h"
#include "platform/math/Vector.h"

namespace platform {
namespace {

// Takes the generator by reference, so each call continues the sequence where the last one
// stopped.
std::vector<std::uint32_t> Draw(Random& random, int count) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.NextUInt());
  return values;
}

TEST(Random, SameSeedSameSequence) {
  Random a(1234);
  Random b(1234);
  Random other(1235);
  const auto first = Draw(a, 64);
  EXPECT_EQ(first, Draw(b, 64));
  EXPECT_NE(first, Draw(other, 64));
  // Reseeding after 64 draws has to restart the sequence from its beginning.
  a.Seed(1234);
  EXPECT_EQ(Draw(a, 64), first);
}

// Pinned outputs: a change of generator, seeding or float conversion shows up here, and
// any machine that disagrees would replay runs differently.
TEST(Random, KnownFirstValues) {
  Random random(42);
  EXPECT_EQ(Draw(random, 4),
            (std::vector<std::uint32_t>{1776835114u, 4165204688u, 17111135u, 2317295270u}));
  // The results match the raw draws above divided by 2^32: the second is about 0.9698, and times
  // 100 this gives 96. Each call uses the next draw, so their order matters.
  Random values(42);
  EXPECT_EQ(values.NextValue(), 0.413701683f);
  EXPECT_EQ(values.NextRange(0, 100), 96);
  EXPECT_EQ(values.NextRange(-5.0f, 5.0f), -4.96016026f);

  // The static functions share one generator. It matches the local one only while both receive the
  // same calls in the same order.
  Random::InitState(42);
  Random same(42);
  EXPECT_EQ(Random::Value(), same.NextValue());
  EXPECT_EQ(Random::Range(3, 9), same.NextRange(3, 9));
  EXPECT_EQ(Random::OnUnitSphere(), same.NextOnUnitSphere());
}

TEST(Random, RangesStayInBoundsAndCoverThem) {
  Random random(99);
  // An empty or inverted range returns its minimum.
  EXPECT_EQ(random.NextRange(5, 5), 5);
  EXPECT_EQ(random.NextRange(5, 2), 5);
  EXPECT_LT(random.NextRange(-2147483647 - 1, 2147483647), 2147483647);  // full span, no overflow

  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) {
    const int v = random.NextRange(-2, 2);
    // Fatal checks, because v + 2 indexes the four counters below.
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
    ++counts[v + 2];
  }
  for (int count : counts) EXPECT_GT(count, 850);  // ~1000 each

  for (int i = 0; i < 2000; ++i) {
    const float f = random.NextRange(-1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    // The upper end is allowed for floats, unlike the integer version, which excludes it.
    ASSERT_LE(f, 2.5f);
    const float v = random.NextValue();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(Random, ShapesHaveTheirRadii) {
  Random random(5);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LE(SqrMagnitude(random.NextInsideUnitSphere()), 1.0f);
    ASSERT_LE(SqrMagnitude(random.NextInsideUnitCircle()), 1.0f);
    ASSERT_NEAR(Magnitude(random.NextOnUnitSphere()), 1.0f, 1e-5f);
    ASSERT_NEAR(glm::length(random.NextRotationUniform()), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace platform
