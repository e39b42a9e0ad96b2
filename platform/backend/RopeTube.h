#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Types.h"

namespace platform {

/// Triangle geometry of a tube: positions, normals and indices (three per triangle).
struct TubeGeometry {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::uint32_t> indices;
  void Clear() {
    positions.clear();
    normals.clear();
    indices.clear();
  }
};

/// Appends a smooth tube of `radius` through `points` to `out`: the path is a
/// Catmull-Rom curve through every point (`subdivisions` rings per segment), each ring of
/// `sides` vertices turned with the path by parallel transport, so the tube never twists
/// where the path bends. Fewer than two points append nothing; repeated points are
/// skipped.
void AppendTube(std::span<const Vec3> points, float radius, int sides, int subdivisions,
                TubeGeometry& out);

}  // namespace platform
