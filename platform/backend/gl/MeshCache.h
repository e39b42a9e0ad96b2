#pragma once
#include "platform/backend/gl/GlApi.h"

#include <cstdint>
#include <span>
#include <unordered_map>

#include "platform/core/Object.h"
#include "platform/math/Types.h"

namespace platform::gl {

/// A mesh on the GPU: a vertex array with positions (attribute 0), normals (1) and
/// texture coordinates (2) and an index buffer.
struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
};

/// The GPU copies of the meshes drawn, made on first use and kept by the mesh's id, so a
/// mesh that died is never drawn from a stale copy (its slot's generation moved on).
/// Mesh data is taken as fixed once uploaded. Frame thread, with the context current.
class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  /// The GPU mesh of `id`, uploaded now if needed; null when the mesh is gone or empty.
  const GpuMesh* Get(ObjectId id);
  /// Replaces the geometry of a mesh rebuilt every frame (the ropes), kept in `mesh`.
  /// Missing normals read as up, missing texture coordinates as (0, 0).
  static void Upload(GpuMesh& mesh, std::span<const Vec3> positions, std::span<const Vec3> normals,
                     std::span<const Vec2> uv, std::span<const std::uint32_t> indices);
  static void Release(GpuMesh& mesh);
  /// Frees the copies of meshes that died (cheap: one lookup per cached mesh).
  void ReleaseDead();

 private:
  struct IdHash {
    std::size_t operator()(ObjectId id) const {
      // Mixed in 64 bits and folded, so a 32-bit size_t (wasm) keeps both parts.
      const std::uint64_t mixed = (static_cast<std::uint64_t>(id.index) << 32) ^ id.generation;
      return static_cast<std::size_t>(mixed ^ (mixed >> 32));
    }
  };
  std::unordered_map<ObjectId, GpuMesh, IdHash> _meshes;
};

}  // namespace platform::gl
