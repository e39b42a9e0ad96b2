#pragma once
#include <unordered_map>
#include <vector>

#include "platform/backend/DrawList.h"
#include "platform/render/ParticleSystem.h"

namespace platform {

class Engine;

/// Builds a frame's DrawList from the render module's lists (renderers, lights,
/// cameras, particle systems) and the rope system's ropes, never walking every object.
/// Renderers that share a mesh and a render queue become one batch whatever their
/// material's colour, so draw calls do not grow with the objects. Keeps its scratch
/// memory between frames. Frame thread.
class FrameBuilder {
 public:
  /// Fills `out` for the main camera (or the first live camera; none: nothing but the
  /// UI is drawn).
  void Build(Engine& engine, DrawList& out);

 private:
  struct BatchKey {
    std::uint32_t mesh;
    std::uint32_t generation;
    int queue;
    friend bool operator==(const BatchKey&, const BatchKey&) = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& key) const {
      return (static_cast<std::size_t>(key.mesh) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<std::size_t>(key.generation) << 20) ^ static_cast<std::size_t>(key.queue);
    }
  };
  struct Slot {
    ObjectId mesh;
    int queue = 2000;
    std::vector<MeshInstance> instances;
  };

  void CollectMeshes(DrawList& out);
  void CollectRopes(Engine& engine, DrawList& out);
  void CollectParticles(DrawList& out);
  void ChooseLight(DrawList& out);

  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> _slotOf;
  std::vector<Slot> _slots;
  std::vector<Particle> _particleScratch;
};

/// The colour `srgb` in linear light (what the shaders compute with).
Vec4 LinearColor(const Color& srgb);

}  // namespace platform
