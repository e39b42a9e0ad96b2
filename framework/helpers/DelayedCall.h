#pragma once
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Invokes `call` once, `delay` seconds of scaled game time after start. Disabling or
/// destroying the component before then cancels the call.
class DelayedCall final : public platform::Component {
  PLATFORM_OBJECT(DelayedCall)
 public:
  platform::AuthoredEvent<> call;
  float delay = 2;

  void Start() override;

 private:
  platform::Routine CallAfterDelay();
};

}  // namespace Helpers
