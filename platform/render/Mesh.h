#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"

namespace platform {

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

/// Triangle geometry: positions, normals, texture coordinates and indices (three per
/// triangle, clockwise seen from the front in the left-handed world). Meshes are
/// shared; the primitives live for the whole process.
class Mesh final : public DataAsset {
  PLATFORM_OBJECT(Mesh)
 public:
  /// The shared primitive (made on first use): sphere of diameter 1; capsule and
  /// cylinder 2 high and 1 wide along y; unit cube; plane 10 x 10 on xz facing +y;
  /// quad 1 x 1 on xy facing -z (towards a camera looking along +z). Shared: do not
  /// modify.
  static Mesh* Primitive(PrimitiveType type);

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> triangles;

  /// Box around every vertex.
  Bounds bounds() const;
};

/// Holds the mesh a MeshRenderer on the same scene object draws.
class MeshFilter final : public Component {
  PLATFORM_OBJECT(MeshFilter)
 public:
  Ref<Mesh> mesh;
};

}  // namespace platform
