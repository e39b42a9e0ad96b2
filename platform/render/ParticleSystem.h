#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Random.h"
#include "platform/reflect/Reflect.h"

namespace platform {

enum class SimulationSpace { Local = 0, World = 1 };

/// One live particle as the particle buffer reads and writes it. Positions and
/// velocities are in the system's simulation space (world, or relative to the
/// system's transform for local simulation).
struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  /// Seconds the particle lives in all.
  float startLifetime = 0;
  /// Seconds left; a particle written back with 0 or less is removed at the next step.
  float remainingLifetime = 0;
  float startSize = 1;
  Color startColor = Color::white;
};

/// Emits and moves particles. Particles are born at the system's position with a
/// speed along a random direction within `coneAngle` degrees of its forward; they fall
/// with gravity × `gravityModifier` and die when their lifetime runs out. While
/// playing, the system emits `emissionRate` particles a second (for `duration`
/// seconds unless looping). Simulated at the Render phase with the frame's scaled
/// delta; Emit adds particles at once. Capacity is `maxParticles`, allocated once:
/// births beyond it are dropped. Randomness comes from a private stream seeded with
/// `randomSeed`, so runs repeat.
class ParticleSystem final : public Component {
  PLATFORM_OBJECT(ParticleSystem)
 public:
  /// The most particles a file may ask for (the buffer is allocated whole).
  static constexpr int kMostParticles = 100000;
  int maxParticles = 1000;
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white;
  float gravityModifier = 0;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  float emissionRate = 10;
  /// The highest rate a file may ask for: births are counted one by one each frame.
  static constexpr float kMostEmissionRate = 1e6f;
  float coneAngle = 25;
  std::uint32_t randomSeed = 0;

  ParticleSystem();

  /// Starts emitting over time (and restarts the duration clock if stopped).
  void Play();
  /// Stops emitting; living particles play out.
  void Stop();
  /// Removes every particle.
  void Clear();
  bool isPlaying() const { return _playing; }
  /// Emits `count` particles now (also while stopped).
  void Emit(int count);

  int particleCount() const { return static_cast<int>(_particles.size()); }
  /// Copies up to out.size() live particles, in buffer order; returns how many.
  int GetParticles(std::span<Particle> out) const;
  /// Replaces the live particles with `particles` (at most maxParticles of them).
  void SetParticles(std::span<const Particle> particles);

  /// Advances by `delta` seconds: ages and moves particles, removes the dead ones
  /// (later ones move down, keeping their order), then emits what the rate asks for.
  void Simulate(float delta);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EmitOne();
  void Reserve();

  std::vector<Particle> _particles;
  Random _random{0};
  float _playTime = 0;
  float _emitDebt = 0;
  bool _playing = false;
  bool _playedOnAwake = false;
};

}  // namespace platform
