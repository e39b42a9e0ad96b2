#include <gtest/gtest.h>

#include "platform/math/Bounds.h"

namespace platform {
namespace {

TEST(Bounds, CornersAndEncapsulate) {
  Bounds box = Bounds::FromMinMax(Vec3(-1, 0, 2), Vec3(3, 2, 4));
  EXPECT_EQ(box.center, Vec3(1, 1, 3));
  EXPECT_EQ(box.extents, Vec3(2, 1, 1));
  EXPECT_EQ(box.size(), Vec3(4, 2, 2));

  box.Encapsulate(Vec3(5, 1, 3));  // grows only along x
  EXPECT_EQ(box.min(), Vec3(-1, 0, 2));
  EXPECT_EQ(box.max(), Vec3(5, 2, 4));
  box.Encapsulate(Vec3(0, 1, 3));  // already inside: unchanged
  EXPECT_EQ(box.max(), Vec3(5, 2, 4));

  box.Encapsulate(Bounds{Vec3(0, -5, 3), Vec3(1)});
  EXPECT_EQ(box.min(), Vec3(-1, -6, 2));
  EXPECT_EQ(box.max(), Vec3(5, 2, 4));

  // Starting from a zero box at a point makes the point part of the result.
  Bounds fromPoint{Vec3(2, 2, 2), Vec3(0)};
  fromPoint.Encapsulate(Vec3(4, 0, 2));
  EXPECT_EQ(fromPoint.min(), Vec3(2, 0, 2));
  EXPECT_EQ(fromPoint.max(), Vec3(4, 2, 2));

  box.Expand(2.0f);
  EXPECT_EQ(box.min(), Vec3(-2, -7, 1));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheBoundary) {
  const Bounds box = Bounds::FromMinMax(Vec3(0), Vec3(2));
  EXPECT_TRUE(box.Contains(Vec3(1)));
  EXPECT_TRUE(box.Contains(Vec3(2, 0, 1)));
  EXPECT_FALSE(box.Contains(Vec3(2.001f, 1, 1)));

  struct Case {
    Vec3 min, max;
    bool intersects;
  };
  const Case cases[] = {
      {Vec3(1), Vec3(3), true},                    // overlap
      {Vec3(2, 0, 0), Vec3(3, 2, 2), true},        // touching faces
      {Vec3(2.01f, 0, 0), Vec3(3, 2, 2), false},   // gap along x
      {Vec3(0, 0, -3), Vec3(2, 2, -0.5f), false},  // apart along z only
      {Vec3(-5), Vec3(5), true},                   // contains the box
  };
  for (const Case& c : cases) {
    const Bounds other = Bounds::FromMinMax(c.min, c.max);
    EXPECT_EQ(box.Intersects(other), c.intersects) << c.min.x << "," << c.min.z;
    EXPECT_EQ(other.Intersects(box), c.intersects) << "symmetric " << c.min.x;
  }

  EXPECT_EQ(box.ClosestPoint(Vec3(5, 1, -1)), Vec3(2, 1, 0));
  EXPECT_EQ(box.ClosestPoint(Vec3(1)), Vec3(1));
  EXPECT_FLOAT_EQ(box.SqrDistance(Vec3(5, 1, -1)), 10.0f);
  EXPECT_EQ(box.SqrDistance(Vec3(1)), 0.0f);
}

TEST(Rect, EdgesContainsAndOverlaps) {
  const Rect r{10, 20, 100, 50};
  EXPECT_EQ(r.xMax(), 110.0f);
  EXPECT_EQ(r.yMax(), 70.0f);
  EXPECT_EQ(r.center(), Vec2(60, 45));
  EXPECT_TRUE(r.Contains(Vec2(10, 20)));    // lower-left corner is inside
  EXPECT_FALSE(r.Contains(Vec2(110, 30)));  // right edge is outside
  EXPECT_FALSE(r.Contains(Vec2(50, 70)));   // top edge is outside
  EXPECT_TRUE(r.Overlaps(Rect{100, 60, 50, 50}));
  EXPECT_FALSE(r.Overlaps(Rect{110, 20, 10, 10}));  // shares only an edge
  EXPECT_EQ(Rect::FromMinMax(1, 2, 4, 6).size(), Vec2(3, 4));
}

}  // namespace
}  // namespace platform
