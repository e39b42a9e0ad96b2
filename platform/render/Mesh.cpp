/*
 * Builds the primitive shapes in code and shares one mesh per shape and segment count. Round
 * shapes are profiles of rings swept about the y axis, while the cube, plane and quad are laid out
 * from flat faces. A mesh is made on the first request and then kept in a static table, so
 * everyone who asks for it gets the same object, and editing its vertices changes it for all of
 * them. A mesh filter without a mesh takes its named primitive from that table when created.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace platform {

PLATFORM_REGISTER_TYPE(Mesh, "platform::Mesh") {
  type.Base<DataAsset>()
      .Field("vertices", &Mesh::vertices, reflect::kAuthored)
      .Field("normals", &Mesh::normals, reflect::kAuthored)
      .Field("uv", &Mesh::uv, reflect::kAuthored)
      .Field("triangles", &Mesh::triangles, reflect::kAuthored);
}

PLATFORM_REGISTER_ENUM(
    platform::MeshPrimitive, "platform::MeshPrimitive", {"None", platform::MeshPrimitive::None},
    {"Sphere", platform::MeshPrimitive::Sphere}, {"Capsule", platform::MeshPrimitive::Capsule},
    {"Cylinder", platform::MeshPrimitive::Cylinder}, {"Cube", platform::MeshPrimitive::Cube},
    {"Plane", platform::MeshPrimitive::Plane}, {"Quad", platform::MeshPrimitive::Quad});

PLATFORM_REGISTER_TYPE(MeshFilter, "platform::MeshFilter") {
  type.Base<Component>()
      .Field("mesh", &MeshFilter::mesh, reflect::kPublicAuthored)
      .Field("primitive", &MeshFilter::primitive, reflect::kPublicAuthored)
      .Field("segments", &MeshFilter::segments, reflect::kPublicAuthored)
      .Range(Mesh::kMinSegments, Mesh::kMaxSegments);
}

namespace {

constexpr float kPi = 3.14159265358979f;

// The corners must follow the outline of the quad, since it is split along the diagonal from a to
// c. Their order also sets the winding of both triangles.
void AddQuadIndices(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                    std::uint32_t d) {
  mesh.triangles.insert(mesh.triangles.end(), {a, b, c, a, c, d});
}

// A surface of revolution about y from a profile of (radius, height, normal) rings,
// bottom to top. Caps are closed by rings of radius zero in the profile.
struct Ring {
  float radius;
  float y;
  Vec2 normal;  // (outward, up)
};

// Appends to the mesh, so several calls can build one shape from separate surfaces. The profile
// needs at least two rings, because v is the ring's index divided by their number less one, and
// segments must be above zero.
void Lathe(Mesh& mesh, const std::vector<Ring>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t r = 0; r < profile.size(); ++r) {
    // The end is inclusive: the last vertex repeats the position of the first but has u = 1, so
    // the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 around(std::cos(angle), 0.0f, std::sin(angle));
      mesh.vertices.push_back(around * profile[r].radius + Vec3(0, profile[r].y, 0));
      mesh.normals.push_back(
          Normalize(around * profile[r].normal.x + Vec3(0, profile[r].normal.y, 0)));
      mesh.uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                           static_cast<float>(r) / static_cast<float>(profile.size() - 1));
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With 20 segments a ring has 21 vertices, so the first quad of ring 1 starts at base + 21
      // and its upper corners at base + 42.
      const std::uint32_t low = base + r * stride + s;
      const std::uint32_t high = low + stride;
      // Where a ring has radius zero its vertices coincide, and one of the two triangles has no
      // area.
      AddQuadIndices(mesh, low, high, high + 1, low + 1);
    }
  }
}

std::vector<Ring> SphereRings(float radius, float centerY, int rings, bool upperHalf,
                              bool lowerHalf) {
  std::vector<Ring> profile;
  // Both halves include the equator ring, i = rings / 2. This needs an even count: with 12 rings,
  // i = 6 gives a polar angle of exactly a quarter turn less a quarter turn, that is 0.
  const int from = lowerHalf ? 0 : rings / 2;
  const int to = upperHalf ? rings : rings / 2;
  for (int i = from; i <= to; ++i) {
    const float polar = kPi * static_cast<float>(i) / static_cast<float>(rings) - kPi / 2;
    const Vec2 normal(std::cos(polar), std::sin(polar));
    profile.push_back({radius * normal.x, centerY + radius * normal.y, normal});
  }
  return profile;
}

std::unique_ptr<Mesh> MakeCube() {
  auto mesh = std::make_unique<Mesh>();
  const std::array<Vec3, 6> normals = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                       Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
  // Each face gets four vertices of its own, because a cube corner needs a different normal for
  // each of the three faces meeting there.
  for (const Vec3& n : normals) {
    // Two axes spanning the face, chosen so that (u, v, n) keeps one handedness.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) * n.y : Cross(Vec3(0, 1, 0), n);
    // For the top and bottom faces the cross product with the y axis would be zero, so u comes
    // from the x axis instead. As n and u are perpendicular unit vectors, v has unit length as
    // well.
    const Vec3 v = Cross(n, u);
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    const std::array<Vec2, 4> corners = {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)};
    for (const Vec2& c : corners) {
      // The sum reaches from -1 to 1 on each axis; halving it gives a cube with sides of 1 centred
      // on the origin.
      mesh->vertices.push_back((n + u * c.x + v * c.y) * 0.5f);
      mesh->normals.push_back(n);
      mesh->uv.push_back((c + 1.0f) * 0.5f);
    }
    AddQuadIndices(*mesh, base, base + 1, base + 2, base + 3);
  }
  return mesh;
}

// A grid of n cells a side has n + 1 vertices a side: the plane's 10 cells give 121 vertices and
// 200 triangles. The quad stands in the xy plane facing -z, towards a camera looking along +z;
// otherwise the grid lies flat facing up.
std::unique_ptr<Mesh> MakeGrid(float size, int cells, bool quad) {
  auto mesh = std::make_unique<Mesh>();
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(cells);
      const float v = static_cast<float>(j) / static_cast<float>(cells);
      const float x = (u - 0.5f) * size;
      const float y = (v - 0.5f) * size;
      mesh->vertices.push_back(quad ? Vec3(x, y, 0) : Vec3(x, 0, y));
      mesh->normals.push_back(quad ? Vec3(0, 0, -1) : Vec3(0, 1, 0));
      mesh->uv.emplace_back(u, v);
    }
  }
  const auto stride = static_cast<std::uint32_t>(cells + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
      const std::uint32_t a = j * stride + i;
      AddQuadIndices(*mesh, a, a + stride, a + stride + 1, a + 1);
    }
  }
  return mesh;
}

bool IsRound(PrimitiveType type) {
  return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule ||
         type == PrimitiveType::Cylinder;
}

// The ring count relies on integer division from left to right: 20 segments give 40, 13, 6 and
// then 12 rings. The lower bound of 2 leaves a ring between the poles.
std::unique_ptr<Mesh> MakePrimitive(PrimitiveType type, int segments) {
  // Rings from pole to pole: two thirds of the segments, even so the capsule splits.
  const int rings = std::max(2, segments * 2 / 3 / 2 * 2);
  switch (type) {
    case PrimitiveType::Sphere: {
      auto mesh = std::make_unique<Mesh>();
      Lathe(*mesh, SphereRings(0.5f, 0.0f, rings, true, true), segments);
      return mesh;
    }
    case PrimitiveType::Capsule: {
      auto mesh = std::make_unique<Mesh>();
      // The half spheres are centred 1 unit apart, and the strip between their two equator rings
      // becomes the straight side. The whole capsule is 2 units high.
      std::vector<Ring> profile = SphereRings(0.5f, -0.5f, rings, false, true);
      const std::vector<Ring> top = SphereRings(0.5f, 0.5f, rings, true, false);
      profile.insert(profile.end(), top.begin(), top.end());
      Lathe(*mesh, profile, segments);
      return mesh;
    }
    case PrimitiveType::Cylinder: {
      auto mesh = std::make_unique<Mesh>();
      // The caps and the side are separate surfaces, so the rim has two sets of vertices and the
      // edge is shaded sharp instead of rounded.
      Lathe(*mesh, {{0.0f, -1.0f, {0, -1}}, {0.5f, -1.0f, {0, -1}}}, segments);
      Lathe(*mesh, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
      Lathe(*mesh, {{0.5f, 1.0f, {0, 1}}, {0.0f, 1.0f, {0, 1}}}, segments);
      return mesh;
    }
    case PrimitiveType::Cube:
      return MakeCube();
    case PrimitiveType::Plane:
      return MakeGrid(10.0f, 10, false);
    case PrimitiveType::Quad:
      return MakeGrid(1.0f, 1, true);
  }
  return std::make_unique<Mesh>();
}

}  // namespace

Mesh* Mesh::Primitive(PrimitiveType type) {
  return Primitive(type, kDefaultSegments);
}

Mesh* Mesh::Primitive(PrimitiveType type, int segments) {
  constexpr std::size_t kCounts = kMaxSegments + 1;
  // The table owns the meshes, so callers must not delete them. It is indexed by the type's value,
  // which has to stay within 0 to 5, and by the segment count.
  static std::array<std::array<std::unique_ptr<Mesh>, kCounts>, 6> primitives;
  // Flat shapes ignore the segments asked for and use one slot each; round ones are clamped, which
  // also keeps the index inside the table.
  const int used =
      IsRound(type) ? std::clamp(segments, kMinSegments, kMaxSegments) : kDefaultSegments;
  auto& slot = primitives[static_cast<std::size_t>(type)][static_cast<std::size_t>(used)];
  if (!slot) slot = MakePrimitive(type, used);
  return slot.get();
}

Mesh* MeshFilter::NamedPrimitive() const {
  if (primitive == MeshPrimitive::None) return nullptr;
  // MeshPrimitive has None ahead of the shapes, so its values are one higher than those of
  // PrimitiveType. The shapes must keep the same order in both enums.
  return Mesh::Primitive(static_cast<PrimitiveType>(static_cast<int>(primitive) - 1), segments);
}

void MeshFilter::OnCreate() {
  // A mesh that is already assigned wins over the named primitive.
  if (!mesh) mesh = NamedPrimitive();
}

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it. All vertices are read on each call, including ones no triangle uses.
  Vec3 low = vertices.front();
  Vec3 high = vertices.front();
  for (const Vec3& v : vertices) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  return Bounds::FromMinMax(low, high);
}

}  // namespace platform
