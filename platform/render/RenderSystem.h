#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace platform {

class Engine;
class Camera;
class Light;
class Renderer;
class ParticleSystem;

/// A full-screen pass the frame asks for after the scene is drawn: the effect by name
/// (the backend knows how to draw each name; an unknown one is drawn as nothing) and its
/// parameters as named material properties. Kept in the render system in request order.
struct ImageEffectRequest {
  std::string effect;
  Ref<Material> parameters;
};

/// Per-engine render state: the live cameras, renderers, lights and particle systems
/// (the lists a backend draws from, so drawing never walks every object), the image
/// effects asked for, quality preset, vertical sync, target frame rate and version text.
/// Particle systems are simulated at the Render phase (after late update, before
/// drawing) with the frame's scaled delta. Created on first use; components register
/// while live, so every list holds live components only, in the order they became live.
class RenderSystem final : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine);
  /// The current engine's render system (created on first use).
  static RenderSystem& Get();
  /// The render system if one exists (teardown paths must not create one).
  static RenderSystem* Find();

  void OnPhase(FramePhase phase) override;

  void Register(Camera& camera);
  void Unregister(Camera& camera);
  /// Live cameras in the order they became live.
  const std::vector<Camera*>& cameras() const { return _cameras; }

  void Register(ParticleSystem& system);
  void Unregister(ParticleSystem& system);
  const std::vector<ParticleSystem*>& particleSystems() const { return _particleSystems; }

  void Register(Renderer& renderer);
  void Unregister(Renderer& renderer);
  const std::vector<Renderer*>& renderers() const { return _renderers; }

  void Register(Light& light);
  void Unregister(Light& light);
  const std::vector<Light*>& lights() const { return _lights; }

  /// Asks for `request` every frame from now on; returns its handle (never 0).
  int AddImageEffect(ImageEffectRequest request);
  /// Stops a request; an unknown handle is ignored (its owner may outlive the engine's
  /// list when torn down in any order).
  void RemoveImageEffect(int handle);
  /// The requests in force, in the order they were added.
  std::vector<const ImageEffectRequest*> imageEffects() const;

  int qualityLevel = 2;
  int vSyncCount = 1;
  int targetFrameRate = -1;
  std::string version = "1.0.0";

 private:
  Engine& _engine;
  std::vector<Camera*> _cameras;
  std::vector<ParticleSystem*> _particleSystems;
  std::vector<Renderer*> _renderers;
  std::vector<Light*> _lights;
  std::vector<std::pair<int, ImageEffectRequest>> _imageEffects;
  int _nextImageEffect = 1;
};

}  // namespace platform
