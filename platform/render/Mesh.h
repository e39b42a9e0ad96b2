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
  /// The same primitive with `segments` around its axis (sphere, capsule, cylinder;
  /// the sphere and capsule get about two thirds as many rings; 3 to 64), for shapes drawn
  /// many times. Other primitives ignore `segments`. Shared: do not modify.
  static Mesh* Primitive(PrimitiveType type, int segments);
  /// The segments Primitive(type) uses.
  static constexpr int kDefaultSegments = 24;
  static constexpr int kMinSegments = 3;
  static constexpr int kMaxSegments = 64;

  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> triangles;

  /// Box around every vertex.
  Bounds bounds() const;
};

/// What a MeshFilter draws when its mesh is not set by code: nothing, or a primitive.
enum class MeshPrimitive {
  None = 0,
  Sphere = 1,
  Capsule = 2,
  Cylinder = 3,
  Cube = 4,
  Plane = 5,
  Quad = 6
};

/// Holds the mesh a MeshRenderer on the same scene object draws. Content names a shared
/// primitive (`primitive`, with `segments` for the round ones) since files cannot hold
/// a mesh; when the filter first comes to life with no mesh, `mesh` becomes that
/// primitive. Filters naming the same primitive and segments share one mesh, so their
/// renderers batch.
class MeshFilter final : public Component {
  PLATFORM_OBJECT(MeshFilter)
 public:
  Ref<Mesh> mesh;
  MeshPrimitive primitive = MeshPrimitive::None;
  int segments = Mesh::kDefaultSegments;

  /// The primitive `primitive` and `segments` name (nullptr for None).
  Mesh* NamedPrimitive() const;
  void OnCreate() override;
};

}  // namespace platform
