/*
 * Keeps a bounded buffer of particles that the render system advances through Simulate while the
 * component is enabled. Births from the emission rate and from Emit both go through EmitOne, which
 * applies the capacity limit and draws directions from the private random stream. Play and Stop
 * switch only the rate emission: living particles age, fall and move either way.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"

namespace platform {

PLATFORM_REGISTER_TYPE(ParticleSystem, "platform::ParticleSystem") {
  type.Base<Component>()
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Range(0, ParticleSystem::kMostParticles)
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Range(0, ParticleSystem::kMostEmissionRate)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("randomSeed", &ParticleSystem::randomSeed);
}

namespace {
constexpr Vec3 kGravity(0.0f, -9.81f, 0.0f);
}  // namespace

ParticleSystem::ParticleSystem() = default;

void ParticleSystem::OnCreate() {
  _random.Seed(randomSeed);
  Reserve();
}

void ParticleSystem::OnEnable() {
  RenderSystem::Get().Register(*this);
  // The flag outlives disabling, so a system stopped by code stays stopped when it is enabled
  // again.
  if (playOnAwake && !_playedOnAwake) {
    _playedOnAwake = true;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

void ParticleSystem::Reserve() {
  // A negative maxParticles counts as 0; cast directly to an unsigned size it would become
  // enormous. Lowering the limit later keeps the storage already reserved.
  if (_particles.capacity() < static_cast<std::size_t>(std::max(maxParticles, 0))) {
    _particles.reserve(static_cast<std::size_t>(maxParticles));
  }
}

void ParticleSystem::Play() {
  // Calling Play while already playing leaves the clock alone, so it does not extend the duration.
  if (!_playing) _playTime = 0;
  _playing = true;
}

void ParticleSystem::Stop() {
  _playing = false;
  // Drops the fraction of a birth still owed, so the next Play does not inherit it.
  _emitDebt = 0;
}

void ParticleSystem::Clear() {
  _particles.clear();
}

void ParticleSystem::Emit(int count) {
  Reserve();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Checked before any random draw, so a dropped birth does not advance the stream.
  if (static_cast<int>(_particles.size()) >= maxParticles) return;
  // A direction within the cone: uniform in azimuth, uniform in the cosine of the
  // polar angle, so the cone's cap is covered evenly.
  const float cosMax = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  // With coneAngle 60, cosMax is 0.5; a draw of 0.5 gives cosPolar 0.75, about 41 degrees off the
  // axis.
  const float cosPolar = 1.0f - _random.NextValue() * (1.0f - cosMax);
  // Rounding could push the difference just below zero, and the square root would then be NaN.
  const float sinPolar = std::sqrt(std::max(0.0f, 1.0f - cosPolar * cosPolar));
  const float azimuth = _random.NextValue() * 2.0f * 3.14159265f;
  Vec3 direction(sinPolar * std::cos(azimuth), sinPolar * std::sin(azimuth), cosPolar);
  Particle particle;
  // World particles take the transform's pose once, at birth, and do not follow it afterwards.
  // Local ones start at the origin and head around +z.
  if (simulationSpace == SimulationSpace::World) {
    direction = transform()->rotation() * direction;
    particle.position = transform()->position();
  }
  particle.velocity = direction * startSpeed;
  particle.startLifetime = startLifetime;
  particle.remainingLifetime = startLifetime;
  particle.startSize = startSize;
  particle.startColor = startColor;
  _particles.push_back(particle);
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  const std::size_t count = std::min(out.size(), _particles.size());
  std::copy_n(_particles.begin(), count, out.begin());
  return static_cast<int>(count);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  Reserve();
  const std::size_t count =
      std::min(particles.size(), static_cast<std::size_t>(std::max(maxParticles, 0)));
  _particles.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(count));
}

void ParticleSystem::Simulate(float delta) {
  const Vec3 fall = kGravity * (gravityModifier * delta);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _particles.size(); ++i) {
    Particle particle = _particles[i];
    particle.remainingLifetime -= delta;
    // Survivors are packed in place; kept never passes i, so no unread particle is overwritten.
    if (particle.remainingLifetime <= 0) continue;
    particle.velocity += fall;
    particle.position += particle.velocity * delta;
    _particles[kept++] = particle;
  }
  _particles.resize(kept);

  if (!_playing) return;
  _playTime += delta;
  // The step that reaches the duration ends emission without any births of its own.
  if (!looping && _playTime >= duration) {
    _playing = false;
    return;
  }
  // Carries fractions between steps: at rate 10 and delta 0.25 the debt is 2.5, giving two births
  // and leaving 0.5; the next equal step reaches 3 and gives three. Births dropped at capacity
  // still use up debt, so a full buffer builds no backlog.
  _emitDebt += emissionRate * delta;
  while (_emitDebt >= 1.0f) {
    _emitDebt -= 1.0f;
    EmitOne();
  }
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::SimulationSpace, "platform::SimulationSpace",
                       {"Local", platform::SimulationSpace::Local},
                       {"World", platform::SimulationSpace::World});
