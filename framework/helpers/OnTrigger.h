#pragma once
#include <string>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// One scene-object tag name, as trigger volumes list the tags they react to.
struct Tag {
  PLATFORM_RECORD(Tag)
  std::string value;
};

/// Reacts to colliders whose scene object carries one of `tags` entering or leaving
/// this object's trigger volume: invokes the matching event with that scene object,
/// then destroys its own scene object when asked to; from then on it fires no more,
/// though the destruction waits for the end of the frame. An empty `tags` never matches.
class OnTrigger final : public platform::Component {
  PLATFORM_OBJECT(OnTrigger)
 public:
  platform::AuthoredEvent<platform::SceneObject*> triggerEnter;
  platform::AuthoredEvent<platform::SceneObject*> triggerExit;
  bool destroyOnEnter = false;
  bool destroyOnExit = false;
  std::vector<Tag> tags;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  bool Matches(const platform::SceneObject& other) const;
  /// Fires no more and destroys the own scene object (at the end of the frame).
  void Spend();

  bool _spent = false;
};

}  // namespace Helpers
