#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/rope/RopeTypes.h"

namespace platform {

class Engine;
class Collider;
class Rope;
class RopeCollider;

/// The rope system of one engine (Engine::GetSystem<RopeSystem>()). In
/// FramePhase::RopeStep it steps every enabled rope against the bodies as the physics
/// step left them; in RopeEvents it raises each rope's and each solver's collision
/// event. It also keeps the rope collider registry.
class RopeSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Rope;
  static constexpr PhaseSet kPhases = Phases(FramePhase::RopeStep, FramePhase::RopeEvents);
  explicit RopeSystem(Engine& engine);
  void OnPhase(FramePhase phase) override;

  /// Steps every rope once by Time::fixedDeltaTime().
  void Step();
  /// Raises the collision events of the last step.
  void RaiseEvents();

  /// The rope collider registered under `index`, or nullptr.
  RopeCollider* Find(int index) const;
  /// The registry index of the enabled rope collider on `collider`, or -1.
  int IndexOf(const Collider& collider) const;
  /// Advances whenever `index` is released, so a contact can tell it is stale.
  std::uint32_t Generation(int index) const;

  /// The enabled ropes, in the order they were enabled (what a renderer draws).
  const std::vector<Rope*>& ropes() const { return _ropes; }

  // Registration, from the components' enable and disable hooks.
  void Add(Rope& rope);
  void Remove(Rope& rope);
  void Add(RopeCollider& collider);
  void Remove(RopeCollider& collider);

 private:
  struct Slot {
    RopeCollider* collider = nullptr;
    std::uint32_t generation = 1;
    // The next released index after this one while this one is released (-1: none).
    // In the slot's padding, so a mass release allocates nothing.
    int nextFree = -1;
  };
  std::vector<Slot> _slots;
  // Released indices, oldest first, linked through their slots.
  int _firstFree = -1;
  int _lastFree = -1;
  std::vector<Rope*> _ropes;
  // RaiseEvents' snapshots and merged list, kept to spare allocations.
  std::vector<ObjectId> _ropeIds;
  std::vector<ObjectId> _solverIds;
  std::vector<RopeContact> _merged;
};

}  // namespace platform
