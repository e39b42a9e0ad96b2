#pragma once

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

/// A per-engine service module. Owned by the engine, created on first use by
/// Engine::GetSystem<T>() and destroyed after every scene object is gone, so
/// components may unregister from it in their destruction hooks.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Called for every phase of every frame (fixed-step phases once per step).
  virtual void OnPhase(FramePhase phase) = 0;
};

}  // namespace platform
