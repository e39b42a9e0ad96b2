/*
 * Runs one authored binding by looking its operation up by name on the target's runtime type at
 * each call, and logs a mismatch instead of returning it.
 */
#include "platform/core/AuthoredEvent.h"

#include "platform/core/Log.h"

namespace platform::detail {

void InvokeBinding(const EventBinding& binding, const reflect::Argument& eventArgument) {
  Object* target = binding.target.Get();
  if (!target) return;
  const reflect::OperationInfo* operation = target->Type().FindOperation(binding.operation);
  if (!operation) {
    Log::Error("Authored event: " + target->Type().name + " has no operation " + binding.operation);
    return;
  }
  // A binding that holds 5 passes 5 even when the event carries 7.
  const bool fixed = !std::holds_alternative<std::monostate>(binding.argument);
  if (!operation->invoke(*target, fixed ? binding.argument : eventArgument)) {
    Log::Error("Authored event: the argument does not fit " + target->Type().name + "." +
               binding.operation);
  }
}

}  // namespace platform::detail
