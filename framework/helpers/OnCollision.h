#pragma once
#include <string>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Invokes its events with the other scene object when a contact with an object
/// carrying one of `tags` begins or ends. It never destroys anything.
class OnCollision final : public platform::Component {
  PLATFORM_OBJECT(OnCollision)
 public:
  platform::AuthoredEvent<platform::SceneObject*> collisionEnter;
  platform::AuthoredEvent<platform::SceneObject*> collisionExit;
  std::vector<std::string> tags;

  void OnContactBegin(const platform::Contact& contact) override;
  void OnContactEnd(const platform::Contact& contact) override;

 private:
  /// The other side's scene object when its tag is listed, else nullptr.
  platform::SceneObject* TaggedOther(const platform::Contact& contact) const;
};

}  // namespace Helpers
