/*
 * Forwards static calls to the PhysicsWorld of the current engine, which is looked up again on
 * each call, so no world is cached here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {
PhysicsWorld& World() {
  return Engine::Current().GetSystem<PhysicsWorld>();
}
}  // namespace

Vec3 Physics::gravity() {
  return World().gravity();
}
void Physics::gravity(const Vec3& value) {
  World().gravity(value);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  World().layers().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // The table answers whether the layers collide, so the result is turned round to say whether
  // they ignore each other.
  return !World().layers().Collides(a, b);
}
int Physics::NameToLayer(std::string_view name) {
  return World().layers().NameToLayer(name);
}
const std::string& Physics::LayerToName(int layer) {
  return World().layers().LayerToName(layer);
}
bool Physics::LoadLayers(const std::string& path) {
  return World().layers().LoadFile(path);
}

}  // namespace platform
