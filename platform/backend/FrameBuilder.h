#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/backend/DrawList.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

namespace platform {

class Engine;

/// The float property of a rope's material that sets the drawn tube's radius (world
/// units); without it the tube is as thick as the rope's particles.
inline constexpr const char* kRopeTubeRadiusProperty = "_TubeRadius";

/// Builds a frame's DrawList from the render module's lists (renderers, lights,
/// cameras, particle systems, the camera's image effects) and the rope system's ropes,
/// never walking every object.
/// Renderers that share a mesh, a render queue and a main texture become one batch
/// whatever their material's colour or tiling, so draw calls do not grow with the objects. Within a
/// batch the instances in the camera's view come first (the scene pass draws those; the shadow pass
/// draws all, since unseen objects cast into the view). Keeps its scratch memory between frames.
/// Frame thread.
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
    std::size_t texture;
    friend bool operator==(const BatchKey&, const BatchKey&) = default;
  };
  struct BatchKeyHash {
    std::size_t operator()(const BatchKey& key) const {
      // Mixed in 64 bits and folded, so a 32-bit size_t (wasm) keeps every part.
      const std::uint64_t mixed = (static_cast<std::uint64_t>(key.mesh) * 0x9E3779B97F4A7C15ull) ^
                                  (static_cast<std::uint64_t>(key.generation) << 20) ^
                                  static_cast<std::uint64_t>(key.queue) ^
                                  (static_cast<std::uint64_t>(key.texture) << 40);
      return static_cast<std::size_t>(mixed ^ (mixed >> 32));
    }
  };
  struct Slot {
    ObjectId mesh;
    int queue = 2000;
    std::size_t texture = 0;
    Vec3 boundsCenter{0.0f};
    float boundsRadius = 0;
    std::vector<MeshInstance> visible;
    std::vector<MeshInstance> hidden;
  };

  void CollectMeshes(const RenderSystem& render, DrawList& out);
  void CollectRopes(Engine& engine, DrawList& out);
  void CollectParticles(const RenderSystem& render, DrawList& out);
  void ChooseLight(const RenderSystem& render, DrawList& out);
  /// The index of `path` in _textures, added if new (0 is no texture).
  std::size_t TextureIndex(const std::string& path);
  /// Whether a sphere touches the camera's view volume.
  bool InView(const Vec3& center, float radius) const;

  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> _slotOf;
  std::vector<Slot> _slots;
  // The main textures seen, few enough to search in turn; the first is none.
  std::vector<std::string> _textures{std::string()};
  std::vector<Particle> _particleScratch;
  std::array<Vec4, 6> _planes{};
};

/// The colour `srgb` in linear light (what the shaders compute with).
Vec4 LinearColor(const Color& srgb);

}  // namespace platform
