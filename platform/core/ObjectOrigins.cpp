/*
 * Keeps a map from object handles to the places where the objects were authored.
 */
#include "platform/core/ObjectOrigins.h"

#include <unordered_map>

namespace platform {
namespace {

// Slot 5 in generation 2 gives 0x200000005. A reused slot has a new generation and so another key,
// which is why entries of dead objects can stay in the map.
std::uint64_t Key(ObjectId id) {
  return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

std::unordered_map<std::uint64_t, ObjectOrigin>& Table() {
  static std::unordered_map<std::uint64_t, ObjectOrigin> table;
  return table;
}

}  // namespace

void ObjectOrigins::Enable() {
  _enabled = true;
}

void ObjectOrigins::Record(const Object& object, ObjectOrigin origin) {
  if (!_enabled) return;
  Table().insert_or_assign(Key(object.id()), std::move(origin));
}

void ObjectOrigins::Inherit(const Object& original, const Object& copy) {
  if (!_enabled) return;
  // Record takes the origin by value, so the copy gets an entry of its own.
  if (const ObjectOrigin* origin = Find(original)) Record(copy, *origin);
}

const ObjectOrigin* ObjectOrigins::Find(const Object& object) {
  const auto found = Table().find(Key(object.id()));
  return found == Table().end() ? nullptr : &found->second;
}

}  // namespace platform
