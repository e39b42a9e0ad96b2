#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

/// Triangle geometry of a tube: positions, normals, texture coordinates and indices
/// (three per triangle).
struct TubeGeometry {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;
  void Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
  }
};

/// Appends a smooth tube of `radius` through `points` to `out`: the path is a
/// Catmull-Rom curve through every point (`subdivisions` rings per segment), each ring of
/// `sides` vertices turned with the path by parallel transport, so the tube never twists
/// where the path bends. Each ring repeats its first vertex at its end (`sides` + 1 in
/// all), so a texture wraps without a seam: u runs 0..1 around the ring, v along the path
/// in circumferences (a square texture keeps its aspect). Fewer than two points append
/// nothing; repeated points are skipped.
void AppendTube(std::span<const Vec3> points, float radius, int sides, int subdivisions,
                TubeGeometry& out);

}  // namespace platform
