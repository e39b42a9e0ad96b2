#pragma once
#include <cstdint>

namespace platform {

/// Points of the frame at which engine modules above the core (input, physics, rope,
/// tweens, scene loading, rendering) do their work. Engine::RunFrame calls them in the
/// order written there.
enum class FramePhase {
  Input,          // fingers, keys and mouse; touch notifications
  PhysicsStep,    // push moved transforms, step rigid bodies, write poses back
  RopeStep,       // step ropes against the settled bodies
  PhysicsEvents,  // trigger and contact hooks, collected during the step
  RopeEvents,     // rope contact events, collected during the step
  AfterRoutines,  // tweens advance
  EndOfFrame,     // pending scene loads and unloads, before destructions
  Render,         // the backend draws the frame
};

/// A set of phases: bit i stands for the FramePhase of value i.
using PhaseSet = std::uint32_t;
/// The set of the given phases.
template <class... P>
constexpr PhaseSet Phases(P... phases) {
  return (PhaseSet{0} | ... | (PhaseSet{1} << static_cast<int>(phases)));
}
/// Every phase: what a system that declares no `kPhases` is called in.
constexpr PhaseSet kEveryPhase = ~PhaseSet{0};

/// Where a system runs within each phase: lowest rank first, whatever order the
/// systems were first used in. Every system that acts in a phase declares its rank as
/// `static constexpr SystemRank kRank`; systems without one run after the ranked ones,
/// in order of first use. The order per phase is written beside Engine::RunFrame.
enum class SystemRank : int {
  Input = 100,         // Input: polls the backend; later Input work reads its fingers
  Ui = 200,            // Input: presses buttons from this frame's fingers
  RemoteConfig = 300,  // Input: hands over a finished settings fetch
  Social = 400,        // Input: completes a pending service start
  ObjectPool = 500,    // Input: drops copies of dead templates; AfterRoutines: due returns
  Physics = 600,       // PhysicsStep, PhysicsEvents
  Rope = 700,          // RopeStep, RopeEvents (each after the bodies' part of the step)
  Tween = 800,         // AfterRoutines: tweens advance after pooled copies came home
  SceneLoad = 900,     // EndOfFrame: pending loads and unloads
  Render = 1000,       // Render: particle systems move
  Present = 1100,      // Render: the backend draws the frame, after the particles moved
  Unranked = 10000,
};

/// A per-engine service module. Owned by the engine, created on first use by
/// Engine::GetSystem<T>() and destroyed after every scene object is gone, so
/// components may unregister from it in their destruction hooks. A system that acts only
/// in some phases declares them as `static constexpr PhaseSet kPhases` (none: `0`), and
/// is then not called in the others.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Called for every phase of every frame among the system's kPhases (fixed-step phases
  /// once per step).
  virtual void OnPhase(FramePhase phase) = 0;
};

}  // namespace platform
