#pragma once
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/RegistrationList.h"

namespace platform {

class Engine;
class Camera;
class Light;
class Renderer;
class ParticleSystem;
class ImageEffect;
class WorldLabel;

/// Per-engine render state: the live cameras, renderers, lights, particle systems, world
/// labels and image effects (the lists a backend draws from, so drawing never walks every object;
/// effects are listed per camera), quality preset, vertical sync, target frame rate and version
/// text. Particle systems are simulated at the Render phase (after late update, before drawing)
/// with the frame's scaled delta. Created on first use; components register while live, so every
/// list holds live components only, in the order they became live.
class RenderSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Render;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Render);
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
  const std::vector<Renderer*>& renderers() const;

  void Register(Light& light);
  void Unregister(Light& light);
  const std::vector<Light*>& lights() const { return _lights; }

  void Register(WorldLabel& label);
  void Unregister(WorldLabel& label);
  const std::vector<WorldLabel*>& labels() const;

  void Register(ImageEffect& effect);
  void Unregister(ImageEffect& effect);
  /// The live image effects on `camera`'s scene object, in the order they became
  /// live: what the renderer applies to that camera's image (see ImageEffect).
  std::vector<ImageEffect*> ImageEffectsOf(const Camera& camera) const;

  int qualityLevel = 2;
  int vSyncCount = 1;
  int targetFrameRate = -1;
  std::string version = "1.0.0";

 private:
  Engine& _engine;
  std::vector<Camera*> _cameras;
  std::vector<ParticleSystem*> _particleSystems;
  RegistrationList<Renderer> _renderers;
  std::vector<Light*> _lights;
  RegistrationList<WorldLabel> _labels;
  std::vector<ImageEffect*> _imageEffects;
};

}  // namespace platform
