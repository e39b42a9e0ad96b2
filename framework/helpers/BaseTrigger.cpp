/*
 * Turns a hub event, with or without a payload, into a plain call of the virtual Trigger(). Start
 * finds the hub, asks it for the event's type and keeps the resulting connection, which OnDestroy
 * drops. The static functions and Start share one cached hub reference.
 */
#include "framework/helpers/BaseTrigger.h"

#include "framework/helpers/HubLookup.h"
#include "platform/core/Log.h"

PLATFORM_REGISTER_TYPE(ActionTriggers::BaseTrigger, "ActionTriggers::BaseTrigger") {
  type.Base<platform::Component>().Field("eventName", &ActionTriggers::BaseTrigger::eventName);
}

namespace ActionTriggers {

platform::Ref<Managers::ActionManager>& BaseTrigger::_actionManager() {
  // A function-local static is built on first use, so it does not depend on the initialisation
  // order of other files.
  static platform::Ref<Managers::ActionManager> cache;
  return cache;
}

const std::map<std::string, std::string, std::less<>>* BaseTrigger::Descriptions() {
  return DescriptionsOf(_actionManager());
}

std::vector<std::string> BaseTrigger::GetEvents() {
  return EventNamesOf(_actionManager());
}

void BaseTrigger::OnValidate() {
  LookUpHub(_actionManager());
}

void BaseTrigger::Start() {
  Managers::ActionManager* hub = LookUpHub(_actionManager());
  if (!hub) {
    platform::Log::Error(kNoHubMessage);
    return;
  }
  // The type is the hub's at run time, never a stored one.
  auto fire = [this](auto) { Trigger(); };
  // The template argument has to follow the payload type; the generic lambda fits each typed case.
  switch (hub->GetActionType(eventName)) {
    case EventTypes::Void:
      _connection = hub->AddListenerToAction(eventName, [this] { Trigger(); });
      break;
    case EventTypes::Int:
      _connection = hub->AddListenerToAction<int>(eventName, fire);
      break;
    case EventTypes::Float:
      _connection = hub->AddListenerToAction<float>(eventName, fire);
      break;
    case EventTypes::Bool:
      _connection = hub->AddListenerToAction<bool>(eventName, fire);
      break;
    case EventTypes::String:
      _connection = hub->AddListenerToAction<std::string>(eventName, fire);
      break;
  }
}

// The listener captures this, so it must not outlive the object.
void BaseTrigger::OnDestroy() {
  _connection.Disconnect();
}

}  // namespace ActionTriggers
