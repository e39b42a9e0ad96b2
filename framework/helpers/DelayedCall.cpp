/*
 * Start launches a routine that waits out the delay and then raises the authored event; no timer
 * field is needed.
 */
#include "framework/helpers/DelayedCall.h"

PLATFORM_REGISTER_TYPE(Helpers::DelayedCall, "Helpers::DelayedCall") {
  using Helpers::DelayedCall;
  type.Base<platform::Component>()
      .Field("call", &DelayedCall::call)
      .Field("delay", &DelayedCall::delay);
}

namespace Helpers {

void DelayedCall::Start() {
  StartRoutine(CallAfterDelay());
}

platform::Routine DelayedCall::CallAfterDelay() {
  co_await platform::WaitSeconds(delay);
  call.Invoke();
}

}  // namespace Helpers
