#pragma once
#include "platform/math/Types.h"

namespace platform {

/// Axis-aligned box in world space, held as centre and half-size. A plain value; the
/// boundary belongs to the box in every test below.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  /// The box spanning corners `minCorner` and `maxCorner` (minCorner <= maxCorner).
  static Bounds FromMinMax(const Vec3& minCorner, const Vec3& maxCorner);

  /// Smallest corner.
  Vec3 min() const { return center - extents; }
  /// Largest corner.
  Vec3 max() const { return center + extents; }
  /// Full edge lengths (twice the extents).
  Vec3 size() const { return extents * 2.0f; }

  /// Replaces the box with the one spanning the two corners.
  void SetMinMax(const Vec3& minCorner, const Vec3& maxCorner);
  /// Grows the box just enough to hold `point`.
  void Encapsulate(const Vec3& point);
  /// Grows the box just enough to hold `other`.
  void Encapsulate(const Bounds& other);
  /// Grows every edge length by `amount` (the extents by half of it); negative shrinks.
  void Expand(float amount);
  /// Grows each edge length by the matching component of `amount`.
  void Expand(const Vec3& amount);

  /// Whether `point` lies inside or on the box.
  bool Contains(const Vec3& point) const;
  /// Whether the two boxes overlap; touching faces count.
  bool Intersects(const Bounds& other) const;
  /// The point of the box nearest `point` (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& point) const;
  /// Squared distance from `point` to the box; 0 inside.
  float SqrDistance(const Vec3& point) const;
};

/// Screen or viewport rectangle with its origin at the lower-left corner: x and y are
/// the lower-left corner, width and height extend right and up.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  /// The rectangle spanning the two corners.
  static Rect FromMinMax(float xMin, float yMin, float xMax, float yMax) {
    return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
  }

  /// Left edge.
  float xMin() const { return x; }
  /// Right edge.
  float xMax() const { return x + width; }
  /// Bottom edge.
  float yMin() const { return y; }
  /// Top edge.
  float yMax() const { return y + height; }
  /// Centre point.
  Vec2 center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
  /// Width and height.
  Vec2 size() const { return Vec2(width, height); }

  /// Whether `point` is inside: left and bottom edges included, right and top
  /// excluded, so adjacent rectangles never both claim a pixel.
  bool Contains(const Vec2& point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  /// Whether the two rectangles share some area; merely touching edges do not overlap.
  bool Overlaps(const Rect& other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
           other.yMin() < yMax();
  }
};

}  // namespace platform
