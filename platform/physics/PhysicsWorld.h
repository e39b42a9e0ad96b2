#pragma once
#include <functional>
#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/math/Bounds.h"
#include "platform/physics/PhysicsLayers.h"

namespace platform {

class Engine;
class Collider;
namespace physics {
class World;
}  // namespace physics

/// The physics system of one engine (get it with Engine::GetSystem<PhysicsWorld>()).
/// In FramePhase::PhysicsStep it applies structural changes (colliders, bodies and
/// joints added, removed or re-parented), pushes transforms moved by code and pending
/// move-position/rotation to the simulation, steps once by Time::fixedDeltaTime() and
/// writes the poses of awake bodies back to their transforms. In PhysicsEvents it
/// delivers the trigger and contact notifications collected in that step, ordered by
/// the colliders' registration (the first registered side of a pair hears first).
/// It watches the transforms it simulates, so it learns of moves by code without
/// scanning. A body that falls asleep leaves the simulation with its joints (it is
/// dormant, costing nothing per step) and comes back, as it slept, when an awake or
/// moved body, a trigger or a code move overlaps its bounds, or when code calls a
/// method of the body that changes its motion. Its layer table starts as the content
/// folder's (physics/layers.json, read once through the content root).
class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Physics;
  static constexpr PhaseSet kPhases = Phases(FramePhase::PhysicsStep, FramePhase::PhysicsEvents);
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnPhase(FramePhase phase) override;

  PhysicsLayers& layers() { return _layers; }
  const PhysicsLayers& layers() const { return _layers; }
  Vec3 gravity() const;
  void gravity(const Vec3& value);

  /// Calls `visit` for every enabled, non-trigger collider whose world box (as the
  /// simulation holds it) overlaps `box`. `visit` must not add or remove colliders.
  void QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit);
  /// Applies pending structural changes now (before queries that must see them).
  void Flush();

  /// Number of simulated bodies that are awake (tests and statistics).
  int awakeBodyCount() const;
  /// Number of bodies held out of the simulation while asleep (tests and statistics).
  int dormantBodyCount() const;

  /// The simulation behind this world: registration, moves and the Bullet objects, for
  /// the physics components' own code (its header is internal to platform/physics).
  physics::World& simulation() { return *_simulation; }

 private:
  PhysicsLayers _layers;
  std::unique_ptr<physics::World> _simulation;
};

}  // namespace platform
