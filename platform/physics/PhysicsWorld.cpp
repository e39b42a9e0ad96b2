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

void PhysicsWorld::Add(Collider& collider) {
  _simulation->Add(collider);
}
void PhysicsWorld::Remove(Collider& collider) {
  _simulation->Remove(collider);
}
void PhysicsWorld::ColliderChanged(Collider& collider) {
  _simulation->ColliderChanged(collider);
}
void PhysicsWorld::Add(RigidBody& body) {
  _simulation->Add(body);
}
void PhysicsWorld::Remove(RigidBody& body) {
  _simulation->Remove(body);
}
void PhysicsWorld::BodyChanged(RigidBody& body) {
  _simulation->BodyChanged(body);
}
void PhysicsWorld::Add(ConfigurableJoint& joint) {
  _simulation->Add(joint);
}
void PhysicsWorld::Remove(ConfigurableJoint& joint) {
  _simulation->Remove(joint);
}
void PhysicsWorld::JointChanged(ConfigurableJoint& joint) {
  _simulation->JointChanged(joint);
}
void PhysicsWorld::Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) {
  _simulation->Teleport(body, position, rotation);
}
void PhysicsWorld::QueueMove(physics::Actor& actor) {
  _simulation->QueueMove(actor);
}

}  // namespace platform
