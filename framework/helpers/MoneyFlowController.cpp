#include "framework/helpers/MoneyFlowController.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::MoneyFlowController, "Helpers::MoneyFlowController") {
  using Helpers::MoneyFlowController;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("_particleSystem", &MoneyFlowController::_particleSystem, kPrivate)
      .Field("_startPositions", &MoneyFlowController::_startPositions, kPrivate)
      .Field("ViewPortAim", &MoneyFlowController::ViewPortAim)
      .Field("main", &MoneyFlowController::main)
      .Field("flowStartLifeTime", &MoneyFlowController::flowStartLifeTime)
      .Field("planeDistance", &MoneyFlowController::planeDistance)
      .Field("deltaBetweenEmits", &MoneyFlowController::deltaBetweenEmits)
      .Field("moneyDestroyed", &MoneyFlowController::moneyDestroyed)
      .Operation("BurstHere", &MoneyFlowController::BurstHere);
}

namespace Helpers {
namespace {
/// Remaining life at which an arriving icon is removed and reported.
constexpr float kArrivalLifetime = 0.05f;
/// A start slot below this squared length holds no captured pull start.
constexpr float kEmptySlot = 1e-10f;
}  // namespace

void MoneyFlowController::Start() {
  _particleSystem = GetComponent<platform::ParticleSystem>();
  if (!main) main = platform::Camera::main();
}

void MoneyFlowController::Burst(const platform::Vec3& startPosition, int numberOfParticles) {
  transform()->position(startPosition);
  if (deltaBetweenEmits <= 0) {
    if (platform::ParticleSystem* system = _particleSystem.Get()) system->Emit(numberOfParticles);
    return;
  }
  StartRoutine(EmitOneByOne(startPosition, numberOfParticles));
}

void MoneyFlowController::BurstHere(int numberOfParticles) {
  Burst(transform()->position(), numberOfParticles);
}

platform::Routine MoneyFlowController::EmitOneByOne(platform::Vec3 startPosition,
                                                    int numberOfParticles) {
  for (int i = 0; i < numberOfParticles; ++i) {
    // Another burst may have moved the shared emitter in between.
    transform()->position(startPosition);
    if (platform::ParticleSystem* system = _particleSystem.Get()) system->Emit(1);
    co_await platform::WaitSeconds(deltaBetweenEmits);
  }
}

platform::ParticleSystem* MoneyFlowController::PrepareBuffers() {
  if (!_particleSystem) _particleSystem = GetComponent<platform::ParticleSystem>();
  platform::ParticleSystem* system = _particleSystem.Get();
  if (!system) return nullptr;
  const auto capacity = static_cast<std::size_t>(std::max(system->maxParticles, 0));
  if (m_Particles.size() < capacity) {
    m_Particles.assign(capacity, platform::Particle{});
    _startPositions.assign(capacity, platform::Vec3(0.0f));
  }
  return system;
}

void MoneyFlowController::LateUpdate() {
  platform::ParticleSystem* system = PrepareBuffers();
  platform::Camera* camera = main.Get();
  if (!system || !camera) return;
  const int count = system->GetParticles(m_Particles);
  const float frameDelta = platform::Time::deltaTime();
  const platform::Vec3 target =
      camera->ViewportToWorldPoint(platform::Vec3(ViewPortAim.x, ViewPortAim.y, planeDistance));
  int arrivals = 0;
  for (int i = 0; i < count; ++i) {
    platform::Particle& particle = m_Particles[static_cast<std::size_t>(i)];
    const float age = particle.startLifetime - particle.remainingLifetime;
    if (!(age > flowStartLifeTime)) continue;
    platform::Vec3& start = _startPositions[static_cast<std::size_t>(i)];
    if (platform::SqrMagnitude(start) < kEmptySlot) start = particle.position;
    const float t =
        platform::Clamp01((age - flowStartLifeTime) / (particle.startLifetime - flowStartLifeTime));
    particle.position = start + (target - start) * t;
    // A particle that the simulation after this pass would remove (its life ends within
    // this frame) arrives now, so that long frames lose no arrival.
    if (particle.remainingLifetime <= std::max(kArrivalLifetime, frameDelta)) {
      start = platform::Vec3(0.0f);
      particle.remainingLifetime = 0;
      ++arrivals;
    }
  }
  system->SetParticles(
      std::span<const platform::Particle>(m_Particles.data(), static_cast<std::size_t>(count)));
  // Reported once the particles are written back, so a handler that bursts again does
  // not have its new icons overwritten by this pass.
  for (int i = 0; i < arrivals; ++i) moneyDestroyed.Raise();
}

}  // namespace Helpers
