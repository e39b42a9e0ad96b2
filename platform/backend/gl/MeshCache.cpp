/*
 * Turns mesh assets into GL buffers the first time they are asked for and hands the same copy back
 * on later requests. Get looks the id up, and on a miss resolves the mesh, adds an entry and fills
 * it through Upload; ReleaseDead drops entries whose id no longer resolves. Upload and Release
 * touch only the GpuMesh passed in, so a caller can also keep one of its own outside the cache.
 */
#include "platform/backend/gl/MeshCache.h"

#include <cstddef>
#include <vector>

#include "platform/render/Mesh.h"

namespace platform::gl {

MeshCache::~MeshCache() {
  for (auto& [id, mesh] : _meshes) Release(mesh);
}

void MeshCache::Release(GpuMesh& mesh) {
  if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
  if (mesh.indices) glDeleteBuffers(1, &mesh.indices);
  // Zeroed names make a second Release do nothing and let Upload generate new ones.
  mesh = GpuMesh{};
}

void MeshCache::Upload(GpuMesh& mesh, std::span<const Vec3> positions,
                       std::span<const Vec3> normals, std::span<const Vec2> uv,
                       std::span<const std::uint32_t> indices) {
  if (!mesh.vertexArray) {
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
  }
  // Position, normal and texture coordinates of each vertex together in one buffer.
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> interleaved;
  interleaved.reserve(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    interleaved.push_back(Vertex{positions[i], i < normals.size() ? normals[i] : Vec3(0, 1, 0),
                                 i < uv.size() ? uv[i] : Vec2(0.0f)});
  }
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(Vertex)),
               interleaved.data(), GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  // The vertex array records this binding, so it must be made while the array is bound; unbinding
  // the array first would leave draws without indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_DYNAMIC_DRAW);
  glBindVertexArray(0);
  mesh.indexCount = static_cast<GLsizei>(indices.size());
}

void MeshCache::ReleaseDead() {
  for (auto entry = _meshes.begin(); entry != _meshes.end();) {
    if (Object::Resolve(entry->first)) {
      ++entry;
      continue;
    }
    Release(entry->second);
    entry = _meshes.erase(entry);
  }
}

const GpuMesh* MeshCache::Get(ObjectId id) {
  auto found = _meshes.find(id);
  if (found != _meshes.end()) return &found->second;
  const auto* mesh = dynamic_cast<const Mesh*>(Object::Resolve(id));
  if (!mesh || mesh->triangles.empty()) return nullptr;
  // The new entry starts with zero names, which tells Upload to generate them. Map nodes do not
  // move on a rehash, so the returned pointer holds until the entry is erased.
  GpuMesh& gpu = _meshes[id];
  Upload(gpu, mesh->vertices, mesh->normals, mesh->uv, mesh->triangles);
  return &gpu;
}

}  // namespace platform::gl
