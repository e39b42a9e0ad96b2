#pragma once
#include <vector>

#include "framework/core/Singleton.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Routine.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace Helpers {

/// Money icons flying to a point of the screen: Burst emits particles of the particle
/// system on this scene object (authored in world space, with a start lifetime longer
/// than flowStartLifeTime). After each frame's updates, a particle older than
/// flowStartLifeTime is pulled in a straight line, linear in its remaining life, from
/// where its pull began toward the world point of ViewPortAim at planeDistance from
/// `main`; when 0.05 s or less of its life remain (or its life would end in this
/// frame's simulation) it is removed and moneyDestroyed is raised. The pull start is kept per
/// particle-buffer index. Credits nothing itself.
class MoneyFlowController final : public Managers::Singleton<MoneyFlowController> {
  PLATFORM_OBJECT(MoneyFlowController)
 public:
  platform::Vec2 ViewPortAim{0.2f, 0.2f};
  platform::Ref<platform::Camera> main;
  float flowStartLifeTime = 1;
  float planeDistance = 10;
  /// Seconds of scaled game time between the single emissions of a burst; 0 or less
  /// emits a burst at once.
  float deltaBetweenEmits = 1;
  /// Raised once for every particle that arrives.
  platform::CallbackList<> moneyDestroyed;

  /// Emits `numberOfParticles` icons at `startPosition` (the emitter moves there before
  /// each emission, so bursts may overlap).
  void Burst(const platform::Vec3& startPosition, int numberOfParticles);
  /// Burst at the controller's own position: the form authored events can call (their
  /// operations take one argument), for a controller placed where the money appears.
  void BurstHere(int numberOfParticles);

  void Start() override;
  void LateUpdate() override;

 private:
  platform::Routine EmitOneByOne(platform::Vec3 startPosition, int numberOfParticles);
  /// Takes the particle system when none is cached and sizes the working arrays to its
  /// maximum count (growing only; a new start array drops every captured pull start).
  platform::ParticleSystem* PrepareBuffers();

  platform::Ref<platform::ParticleSystem> _particleSystem;
  std::vector<platform::Particle> m_Particles;
  std::vector<platform::Vec3> _startPositions;
};

}  // namespace Helpers
