#pragma once
// Event sources for the hub's catalogue: a peg-like component with two no-payload lists
// and a field of another kind, and one that reuses a hub event's name.
#include <string>

#include "framework/core/IAction.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace framework_test {

class PegSource final : public platform::Component, public Core::Interfaces::IAction {
  PLATFORM_OBJECT(PegSource)
 public:
  int cutCount = 0;
  platform::CallbackList<> onPegCut;
  platform::CallbackList<> onPegRestored;
  platform::CallbackList<std::string> onPegNamed;
};

class ShadowSource final : public platform::Component, public Core::Interfaces::IAction {
  PLATFORM_OBJECT(ShadowSource)
 public:
  platform::CallbackList<> OnGameWin;
  int OnTapCount = 0;
  platform::CallbackList<bool> OnTapped;
};

}  // namespace framework_test
