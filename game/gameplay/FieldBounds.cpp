/*
 * Publishes one box collider as the current field through a single static reference. OnCreate
 * replaces whatever was there, so the latest field created takes over, and CurrentBox looks the
 * box up anew on each call.
 */
#include "game/gameplay/FieldBounds.h"

PLATFORM_REGISTER_TYPE(Game::FieldBounds, "Game::FieldBounds") {
  type.Base<platform::Component>().Field("_box", &Game::FieldBounds::_box,
                                         platform::reflect::kPrivate);
}

namespace Game {
namespace {

// Weak: a destroyed field reads as absent.
platform::Ref<FieldBounds>& Current() {
  static platform::Ref<FieldBounds> current;
  return current;
}

}  // namespace

const platform::BoxCollider* FieldBounds::CurrentBox() {
  const FieldBounds* field = Current().Get();
  return field && !field->IsDestroying() ? field->_box.Get() : nullptr;
}

void FieldBounds::OnCreate() {
  _box = GetComponent<platform::BoxCollider>();
  Current() = this;
}

void FieldBounds::OnDestroy() {
  // A field replaced by a newer one must not clear its successor's registration.
  if (Current() == this) Current() = nullptr;
}

}  // namespace Game
