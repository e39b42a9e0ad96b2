#pragma once
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Invokes `keyPress` once, in the frame in which a fully held combination of `keys`
/// starts to be let go: every key is held or released this frame, and at least one
/// was released. An empty `keys` never fires.
class KeyEvent final : public platform::Component {
  PLATFORM_OBJECT(KeyEvent)
 public:
  platform::AuthoredEvent<> keyPress;
  std::vector<platform::KeyCode> keys;

  void Update() override;
};

}  // namespace Helpers
