/*
 * Connects the engine's frame phases and the public physics calls to the internal simulation,
 * which does the work. The constructor fills the layer table before it creates the simulation, and
 * OnPhase then steps in one phase and delivers events in another, ignoring the rest.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/physics/internal/World.h"

namespace platform {

PhysicsWorld::PhysicsWorld(Engine& engine) {
  // The content folder's table, read once for the scene loader and every world.
  _layers.Assign(engine.GetSystem<AssetDatabase>().layers());
  _simulation = std::make_unique<physics::World>(*this);
}

// Defined here because the header only declares physics::World, and unique_ptr needs the complete
// type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::PhysicsStep) {
    _simulation->Step();
  } else if (phase == FramePhase::PhysicsEvents) {
    _simulation->DeliverEvents();
  }
}

Vec3 PhysicsWorld::gravity() const {
  return _simulation->gravity();
}
void PhysicsWorld::gravity(const Vec3& value) {
  _simulation->gravity(value);
}
void PhysicsWorld::QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit) {
  _simulation->QueryColliders(box, visit);
}
void PhysicsWorld::Flush() {
  _simulation->Flush();
}
int PhysicsWorld::awakeBodyCount() const {
  return _simulation->awakeBodyCount();
}
int PhysicsWorld::dormantBodyCount() const {
  return _simulation->dormantBodyCount();
}

}  // namespace platform
