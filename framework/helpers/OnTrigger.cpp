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

void OnTrigger::OnTriggerEnter(platform::Collider& other) {
  platform::SceneObject* object = other.sceneObject();
  if (!Matches(*object)) return;
  triggerEnter.Invoke(object);
  if (destroyOnEnter) platform::Object::Destroy(sceneObject());
}

void OnTrigger::OnTriggerExit(platform::Collider& other) {
  platform::SceneObject* object = other.sceneObject();
  if (!Matches(*object)) return;
  triggerExit.Invoke(object);
  if (destroyOnExit) platform::Object::Destroy(sceneObject());
}

}  // namespace Helpers
