/*
 * Connects authored event entries to the named actions of a hub, the ActionManager. Start looks
 * the hub up and gathers its action names, then Connect takes the entries one by one: it compares
 * the stored type with the hub's, picks the event member for that type and keeps the resulting
 * connection until OnDestroy. RefreshEventTypes rewrites the stored types from the hub, so it
 * affects only connections made after it. The hub reference is shared by all triggers and by the
 * static queries.
 */
#include "framework/helpers/ActionTrigger.h"

#include <algorithm>

#include "framework/helpers/HubLookup.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(ActionTriggers::ActionTrigger::Event,
                       "ActionTriggers::ActionTrigger::Event") {
  using Event = ActionTriggers::ActionTrigger::Event;
  using platform::reflect::kAuthored;
  type.Field("eventName", &Event::eventName)
      .Field("eventType", &Event::eventType)
      .Field("_event", &Event::_event, kAuthored)
      .Field("_eventInt", &Event::_eventInt, kAuthored)
      .Field("_eventFloat", &Event::_eventFloat, kAuthored)
      .Field("_eventBool", &Event::_eventBool, kAuthored)
      .Field("_eventString", &Event::_eventString, kAuthored);
}

PLATFORM_REGISTER_TYPE(ActionTriggers::ActionTrigger, "ActionTriggers::ActionTrigger") {
  using ActionTriggers::ActionTrigger;
  type.Base<platform::Component>()
      .Field("Events", &ActionTrigger::Events)
      .Field("ShowEventDescription", &ActionTrigger::ShowEventDescription);
}

namespace ActionTriggers {
namespace {

const char* TypeName(EventTypes type) {
  switch (type) {
    case EventTypes::Void:
      return "Void";
    case EventTypes::Int:
      return "Int";
    case EventTypes::Float:
      return "Float";
    case EventTypes::Bool:
      return "Bool";
    case EventTypes::String:
      return "String";
  }
  // Reached only by a value outside the five cases, so that a warning can still be built for it.
  return "unknown";
}

}  // namespace

// The members are default-constructed first and then assigned, which keeps the copying rules in
// one place.
ActionTrigger::Event::Event(const Event& other) {
  *this = other;
}

ActionTrigger::Event& ActionTrigger::Event::operator=(const Event& other) {
  if (this == &other) return *this;
  eventName = other.eventName;
  eventType = other.eventType;
  // For each event only the bindings are assigned; whatever else the target's event object holds
  // stays as it was.
  _event.bindings() = other._event.bindings();
  _eventInt.bindings() = other._eventInt.bindings();
  _eventFloat.bindings() = other._eventFloat.bindings();
  _eventBool.bindings() = other._eventBool.bindings();
  _eventString.bindings() = other._eventString.bindings();
  return *this;
}

std::vector<std::string> ActionTrigger::Event::GetEvents() {
  return ActionTrigger::GetEvents();
}

platform::Ref<Managers::ActionManager>& ActionTrigger::_actionManager() {
  static platform::Ref<Managers::ActionManager> cache;
  return cache;
}

const std::map<std::string, std::string, std::less<>>* ActionTrigger::Descriptions() {
  return DescriptionsOf(_actionManager());
}

std::vector<std::string> ActionTrigger::GetEvents() {
  return EventNamesOf(_actionManager());
}

void ActionTrigger::RefreshEventTypes() {
  Managers::ActionManager* hub = LookUpHub(_actionManager());
  // Without a hub the stored types stay as they are.
  if (!hub) return;
  // Connect skips an entry whose stored type differs from the hub's, so this brings entries back
  // in line after an action has changed its type.
  for (Event& entry : Events) entry.eventType = hub->GetActionType(entry.eventName);
}

void ActionTrigger::Start() {
  Managers::ActionManager* hub = LookUpHub(_actionManager());
  if (!hub) {
    platform::Log::Error(kNoHubMessage);
    return;
  }
  // The names are gathered once: each lookup enumerates the scene.
  const std::vector<std::string> names = hub->GetActionNames();
  // Entries are connected in place: Events must not be resized while connected.
  for (std::size_t i = 0; i < Events.size(); ++i) Connect(*hub, names, i, Events[i]);
}

void ActionTrigger::Connect(Managers::ActionManager& hub, const std::vector<std::string>& names,
                            std::size_t index, Event& entry) {
  // A name the hub does not list is left to ConnectEventToAction, which stays silent.
  if (std::find(names.begin(), names.end(), entry.eventName) != names.end()) {
    const EventTypes actual = hub.GetActionType(entry.eventName);
    // The stored type decides which event member is used below. An entry stored as Int whose
    // action carries Float is therefore skipped with a warning, and the remaining entries still
    // connect.
    if (actual != entry.eventType) {
      platform::Log::Warning("ActionTrigger on " + sceneObject()->name() + ": entry " +
                             std::to_string(index) + " (" + entry.eventName + ") is stored as " +
                             TypeName(entry.eventType) + " but the event carries " +
                             TypeName(actual) + "; not connected");
      return;
    }
  }
  platform::Connection connection;
  switch (entry.eventType) {
    case EventTypes::Void:
      connection = hub.ConnectEventToAction(entry._event, entry.eventName);
      break;
    case EventTypes::Int:
      connection = hub.ConnectEventToAction(entry._eventInt, entry.eventName);
      break;
    case EventTypes::Float:
      connection = hub.ConnectEventToAction(entry._eventFloat, entry.eventName);
      break;
    case EventTypes::Bool:
      connection = hub.ConnectEventToAction(entry._eventBool, entry.eventName);
      break;
    case EventTypes::String:
      connection = hub.ConnectEventToAction(entry._eventString, entry.eventName);
      break;
  }
  // A skipped entry adds nothing, so positions here need not match those in Events.
  _connections.emplace_back(std::move(connection));
}

void ActionTrigger::OnDestroy() {
  // Lets go of the connections while the entries' events still exist, instead of leaving it to the
  // order in which members are destroyed.
  _connections.clear();
}

}  // namespace ActionTriggers
