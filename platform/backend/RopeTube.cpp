/*
 * Turns a list of points into tube triangles in stages: near-duplicate points are dropped, a curve
 * is sampled through the rest, and a ring of vertices is placed at each sample. Each ring's normal
 * derives from the ring before it, so rings must be built in path order. Indices come last and
 * count from the vertices already in the output, so several tubes can share one geometry.
 */
#include "platform/backend/RopeTube.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace platform {
namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Any unit vector at right angles to `direction`.
Vec3 Perpendicular(const Vec3& direction) {
  // The helper axis must not lie nearly along the direction, or the cross product would shrink
  // towards zero and could not be normalised.
  const Vec3 helper = std::abs(direction.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(direction, helper));
}

}  // namespace

void AppendTube(std::span<const Vec3> points, float radius, int sides, int subdivisions,
                TubeGeometry& out) {
  // Points closer than this add nothing but a degenerate ring.
  constexpr float kMinSpacing = 1e-5f;
  std::vector<Vec3> path;
  path.reserve(points.size());
  for (const Vec3& point : points) {
    if (path.empty() || glm::length(point - path.back()) > kMinSpacing) path.push_back(point);
  }
  if (path.size() < 2 || sides < 3) return;
  const int steps = subdivisions < 1 ? 1 : subdivisions;

  std::vector<Vec3> curve;
  curve.reserve((path.size() - 1) * static_cast<std::size_t>(steps) + 1);
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    // An end segment has no outer neighbour, so its own end point is used twice: with three
    // points, segment 0 takes points 0, 0, 1, 2 and segment 1 takes 0, 1, 2, 2.
    const Vec3& p0 = path[i == 0 ? 0 : i - 1];
    const Vec3& p3 = path[i + 2 < path.size() ? i + 2 : i + 1];
    for (int s = 0; s < steps; ++s) {
      curve.push_back(CatmullRom(p0, path[i], path[i + 1], p3,
                                 static_cast<float>(s) / static_cast<float>(steps)));
    }
  }
  // Segments sample t below 1, so the end point is still due; 3 points at 4 steps give 2 * 4 + 1 =
  // 9 rings.
  curve.push_back(path.back());

  const auto base = static_cast<std::uint32_t>(out.positions.size());
  const float circumference = 6.2831853f * radius;
  float travelled = 0;
  Vec3 normal{0.0f};
  for (std::size_t i = 0; i < curve.size(); ++i) {
    if (i > 0) travelled += glm::length(curve[i] - curve[i - 1]);
    const Vec3 ahead = curve[i + 1 < curve.size() ? i + 1 : i];
    const Vec3 behind = curve[i > 0 ? i - 1 : i];
    Vec3 tangent = ahead - behind;
    const float length = glm::length(tangent);
    tangent = length > 0 ? tangent / length : Vec3(0, 0, 1);
    // Parallel transport: the previous ring's normal, made perpendicular to the new
    // tangent, so neighbouring rings keep their orientation.
    normal = i == 0 ? Perpendicular(tangent) : normal - tangent * glm::dot(normal, tangent);
    // A path that turns onto the old normal leaves almost nothing of it, so a fresh perpendicular
    // is picked.
    if (glm::length(normal) < 1e-4f) normal = Perpendicular(tangent);
    normal = glm::normalize(normal);
    const Vec3 binormal = glm::cross(tangent, normal);
    const float v = circumference > 0 ? travelled / circumference : 0.0f;
    for (int s = 0; s <= sides; ++s) {
      const float turn = static_cast<float>(s) / static_cast<float>(sides);
      // The seam vertex repeats the first exactly, not a rounded full turn.
      const float angle = s == sides ? 0.0f : 6.2831853f * turn;
      const Vec3 around = normal * std::cos(angle) + binormal * std::sin(angle);
      out.positions.push_back(curve[i] + around * radius);
      out.normals.push_back(around);
      out.uvs.emplace_back(turn, v);
    }
  }
  const auto sideCount = static_cast<std::uint32_t>(sides);
  const std::uint32_t ringSize = sideCount + 1;
  for (std::uint32_t ring = 0; ring + 1 < curve.size(); ++ring) {
    for (std::uint32_t s = 0; s < sideCount; ++s) {
      const std::uint32_t a = base + ring * ringSize + s;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + ringSize;
      const std::uint32_t d = b + ringSize;
      // Two triangles fill the quad between neighbouring rings; with 6 sides a ring has 7
      // vertices, so the first triangle is 0, 7, 1.
      out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
    }
  }
}

}  // namespace platform
