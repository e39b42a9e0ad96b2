#include "framework/helpers/OnTrigger.h"

#include <algorithm>

#include "platform/physics/Collider.h"

PLATFORM_REGISTER_TYPE(Helpers::Tag, "Helpers::Tag") {
  type.Field("value", &Helpers::Tag::value);
}

PLATFORM_REGISTER_TYPE(Helpers::OnTrigger, "Helpers::OnTrigger") {
  using Helpers::OnTrigger;
  type.Base<platform::Component>()
      .Field("triggerEnter", &OnTrigger::triggerEnter)
      .Field("triggerExit", &OnTrigger::triggerExit)
      .Field("destroyOnEnter", &OnTrigger::destroyOnEnter)
      .Field("destroyOnExit", &OnTrigger::destroyOnExit)
      .Field("tags", &OnTrigger::tags);
}

namespace Helpers {

bool OnTrigger::Matches(const platform::SceneObject& other) const {
  return std::any_of(tags.begin(), tags.end(),
                     [&](const Tag& tag) { return other.CompareTag(tag.value); });
}

void OnTrigger::Spend() {
  _spent = true;
  platform::Object::Destroy(sceneObject());
}

void OnTrigger::OnTriggerEnter(platform::Collider& other) {
  platform::SceneObject* object = other.sceneObject();
  // Destruction waits for the end of the frame: a one-shot volume already spent must
  // not fire again for the other colliders entering in the same step.
  if (_spent || !Matches(*object)) return;
  triggerEnter.Invoke(object);
  if (destroyOnEnter) Spend();
}

void OnTrigger::OnTriggerExit(platform::Collider& other) {
  platform::SceneObject* object = other.sceneObject();
  if (_spent || !Matches(*object)) return;
  triggerExit.Invoke(object);
  if (destroyOnExit) Spend();
}

}  // namespace Helpers
