/*
 * Keeps GPU copies of meshes, keyed by object id. Get uploads a mesh the first time its id is
 * asked for and afterwards returns the stored entry without looking at the Mesh again. ReleaseDead
 * drops entries whose object no longer resolves, and the destructor frees what is left, so the GL
 * context must still be current then.
 */
#include "platform/backend/desktop/MeshCache.h"

#include <vector>

#include "platform/render/Mesh.h"

namespace platform::gl {

MeshCache::~MeshCache() {
  for (auto& [id, mesh] : _meshes) Release(mesh);
}

// Resetting the struct zeroes its handles, so releasing the same entry twice deletes nothing the
// second time.
void MeshCache::Release(GpuMesh& mesh) {
  if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
  if (mesh.vertices) glDeleteBuffers(1, &mesh.vertices);
  if (mesh.indices) glDeleteBuffers(1, &mesh.indices);
  mesh = GpuMesh{};
}

void MeshCache::Upload(GpuMesh& mesh, std::span<const Vec3> positions,
                       std::span<const Vec3> normals, std::span<const std::uint32_t> indices) {
  // The GL names are made once; a later upload into the same entry refills the existing buffers.
  if (!mesh.vertexArray) {
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
  }
  // Positions then normals in one buffer; a missing normal reads as up.
  std::vector<Vec3> interleaved;
  // Three positions with one normal still give six entries: vertices 1 and 2 get the up vector.
  interleaved.reserve(positions.size() * 2);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    interleaved.push_back(positions[i]);
    interleaved.push_back(i < normals.size() ? normals[i] : Vec3(0, 1, 0));
  }
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(Vec3)),
               interleaved.data(), GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // The stride spans a position and a normal. With 12-byte vectors that is 24 bytes, and attribute
  // 1 starts at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec3), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec3),
                        reinterpret_cast<const void*>(sizeof(Vec3)));
  // The vertex array records the element buffer binding, so this has to happen while it is bound,
  // and it is unbound before anything else can change that binding.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_DYNAMIC_DRAW);
  glBindVertexArray(0);
  mesh.indexCount = static_cast<GLsizei>(indices.size());
}

void MeshCache::ReleaseDead() {
  // erase returns the next entry, so the iterator advances by hand only when the entry stays.
  for (auto entry = _meshes.begin(); entry != _meshes.end();) {
    if (Object::Resolve(entry->first)) {
      ++entry;
      continue;
    }
    Release(entry->second);
    entry = _meshes.erase(entry);
  }
}

// Returns null for an id that is dead, is not a Mesh or has no triangles. The pointer refers into
// the cache and dangles once ReleaseDead erases that entry.
const GpuMesh* MeshCache::Get(ObjectId id) {
  auto found = _meshes.find(id);
  if (found != _meshes.end()) return &found->second;
  const auto* mesh = dynamic_cast<const Mesh*>(Object::Resolve(id));
  // Checked before the map is touched: no empty entry is stored, and a mesh that gains triangles
  // later is uploaded on a later call.
  if (!mesh || mesh->triangles.empty()) return nullptr;
  GpuMesh& gpu = _meshes[id];
  Upload(gpu, mesh->vertices, mesh->normals, mesh->triangles);
  return &gpu;
}

}  // namespace platform::gl
