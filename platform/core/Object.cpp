/*
 * Gives each object a slot in the global table for its lifetime, and turns destroy requests into
 * calls of the object's own RequestDestroy. Construction takes the latest freed slot or appends
 * one; destruction puts the slot back on a free list threaded through the slots themselves.
 */
#include "platform/core/Object.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"

namespace platform {
namespace {

detail::ObjectTable& Table() {
  return detail::g_objectTable;
}

}  // namespace

PLATFORM_REGISTER_TYPE(Object, "platform::Object") {}

Object::Object() {
  auto& table = Table();
  if (table.slots.empty()) table.slots.emplace_back();
  std::uint32_t index;
  if (table.firstFree != 0) {
    index = table.firstFree;
    table.firstFree = table.slots[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  table.slots[index].object = this;
  _id = {index, table.slots[index].generation};
  ++table.live;
}

Object::~Object() {
  auto& table = Table();
  auto& slot = table.slots[_id.index];
  slot.object = nullptr;
  // Makes older handles stale: if an object held {1, 1}, the next one to reuse slot 1 gets {1, 2},
  // and {1, 1} resolves to nothing.
  ++slot.generation;
  slot.nextFree = table.firstFree;
  table.firstFree = _id.index;
  --table.live;
}

const reflect::TypeInfo& Object::Type() const {
  return reflect::TypeStorage<Object>();
}

std::size_t Object::LiveCount() {
  return Table().live;
}

void Object::Destroy(Object* object) {
  if (object && !object->_destroying) object->RequestDestroy(false);
}

void Object::Destroy(Object* object, float delaySeconds) {
  if (!object || object->_destroying) return;
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  Engine& engine = Engine::Current();
  engine.EnqueueDestroy(object, engine.time().time + delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
  // Unlike Destroy, this also acts on an object whose destruction is already pending.
  if (object) object->RequestDestroy(true);
}

// Deletes nothing: a kind that can be destroyed on request has to override this.
void Object::RequestDestroy(bool) {
  Log::Warning("Destroy: objects of this kind are released by their owner: " + _name);
}

}  // namespace platform
