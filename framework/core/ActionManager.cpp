/*
 * Finds the game's callback lists by name and hooks listeners or authored events onto them. The
 * lookup collects the hub and the IAction components of active scene objects, then walks their
 * reflection tables for a public field with the wanted name. That field and its owner are turned
 * into a typed list, whose type has to match the listener. Nothing is cached between calls, so a
 * list on an object that is inactive at that moment is not found.
 */
#include "framework/core/ActionManager.h"

#include "framework/core/IAction.h"

// A list left out of this table can still be raised and subscribed directly in code, but the
// by-name lookup reads the table and would not find it.
PLATFORM_REGISTER_TYPE(Managers::ActionManager, "Managers::ActionManager") {
  using Managers::ActionManager;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("OnGameStarted", &ActionManager::OnGameStarted, kPublic)
      .Field("OnGameEnded", &ActionManager::OnGameEnded, kPublic)
      .Field("OnNewLevelLoaded", &ActionManager::OnNewLevelLoaded, kPublic)
      .Field("OnGameLost", &ActionManager::OnGameLost, kPublic)
      .Field("OnGameWin", &ActionManager::OnGameWin, kPublic)
      .Field("OnGameRestarted", &ActionManager::OnGameRestarted, kPublic)
      .Field("OnLevelChanged", &ActionManager::OnLevelChanged, kPublic)
      .Field("OnGameMoneyChanged", &ActionManager::OnGameMoneyChanged, kPublic)
      .Field("OnLevelMoneyChanged", &ActionManager::OnLevelMoneyChanged, kPublic)
      .Field("OnPerformanceDropMid", &ActionManager::OnPerformanceDropMid, kPublic)
      .Field("OnPerformanceDropLow", &ActionManager::OnPerformanceDropLow, kPublic);
}

namespace Managers {
namespace {

using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;

/// The event kind of a callback-list field, or nothing for any other field (also for
/// lists whose payload is not one of the four event payloads).
std::optional<ActionTriggers::EventTypes> EventTypeOf(const FieldInfo& field) {
  using ActionTriggers::EventTypes;
  if (field.kind != FieldKind::CallbackList) return std::nullopt;
  // Has to come before the switch: a list without a payload has no payload kind to judge by.
  if (!field.hasPayload) return EventTypes::Void;
  switch (field.payloadKind) {
    case FieldKind::Int:
      return EventTypes::Int;
    case FieldKind::Float:
      return EventTypes::Float;
    case FieldKind::Bool:
      return EventTypes::Bool;
    case FieldKind::String:
      return EventTypes::String;
    default:
      return std::nullopt;
  }
}

bool IsPublic(const FieldInfo& field) {
  // A bit test, so a field that carries further access flags besides kPublic still counts.
  return (field.access & platform::reflect::kPublic) != 0;
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& ActionManager::Descriptions() {
  static const std::map<std::string, std::string, std::less<>> descriptions = {
      {"OnGameStarted", "Triggered when player or auto play functionality starts the game"},
      {"OnGameLost", "Triggered when player lost the game"},
  };
  return descriptions;
}

std::vector<platform::Component*> ActionManager::GetActionComponents() {
  // The hub goes in first and without the checks below, so on a name clash its field wins over one
  // on a scene component.
  std::vector<platform::Component*> components{this};
  platform::Engine::Current().ForEachSceneObject([&](platform::SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      if (dynamic_cast<Core::Interfaces::IAction*>(component.get()) && !component->IsDestroying()) {
        components.push_back(component.get());
      }
    }
  });
  return components;
}

std::vector<std::string> ActionManager::GetActionNames() {
  std::vector<std::string> names;
  for (platform::Component* component : GetActionComponents()) {
    component->Type().ForEachField([&](const FieldInfo& field) {
      // The same filter as in Find with callbackListsOnly set, so GetActionType can resolve the
      // names listed here; a name that occurs twice resolves to its first owner.
      if (IsPublic(field) && EventTypeOf(field)) names.push_back(field.name);
    });
  }
  return names;
}

ActionTriggers::EventTypes ActionManager::GetActionType(std::string_view actionName) {
  // With true, a plain field of the same name, say an int, cannot hide a callback list further on.
  const FoundField found = Find(actionName, true);
  if (!found.field) {
    platform::Log::Error("Action not found: " + std::string(actionName));
    return ActionTriggers::EventTypes::Void;
  }
  // The optional holds a value here, because Find has already passed over fields without an event
  // kind.
  return *EventTypeOf(*found.field);
}

platform::Connection ActionManager::AddListenerToAction(std::string_view actionName,
                                                        std::function<void()> callback) {
  // With false, the first public field of that name decides, whatever its kind. Asking for
  // "OnLevelChanged" with a listener that takes no argument finds the hub's int list and ends in
  // the mismatch report, without trying later components.
  const FoundField found = Find(actionName, false);
  if (!found.field) {
    platform::Log::Error("Action " + std::string(actionName) + " not found");
    return {};
  }
  auto* list = ListOf<platform::CallbackList<>>(found);
  if (!list) {
    ReportMismatch(actionName, "no");
    return {};
  }
  return list->Add(std::move(callback));
}

platform::Connection ActionManager::ConnectEventToAction(platform::AuthoredEvent<>& event,
                                                         std::string_view actionName) {
  const FoundField found = Find(actionName, false);
  if (!found.field) return {};
  auto* list = ListOf<platform::CallbackList<>>(found);
  if (!list) {
    ReportMismatch(actionName, "no");
    return {};
  }
  return event.Follow(list->subscriber());
}

ActionManager::FoundField ActionManager::Find(std::string_view actionName, bool callbackListsOnly) {
  for (platform::Component* component : GetActionComponents()) {
    FoundField found;
    component->Type().ForEachField([&](const FieldInfo& field) {
      // Returning here ends one visit, not the walk, so the found.field test is what keeps the
      // first match.
      if (found.field || !IsPublic(field) || field.name != actionName) return;
      if (callbackListsOnly && !EventTypeOf(field)) return;
      found = {component, &field};
    });
    if (found.field) return found;
  }
  return {};
}

void ActionManager::ReportMismatch(std::string_view actionName, const char* payloadName) {
  platform::Log::Error("Action " + std::string(actionName) +
                       " does not match the listener's payload type (" + payloadName + " payload)");
}

}  // namespace Managers

// A new payload kind needs an entry here, a case in EventTypeOf and a branch in PayloadName.
PLATFORM_REGISTER_ENUM(ActionTriggers::EventTypes, "ActionTriggers::EventTypes",
                       {"Void", ActionTriggers::EventTypes::Void},
                       {"Int", ActionTriggers::EventTypes::Int},
                       {"Float", ActionTriggers::EventTypes::Float},
                       {"Bool", ActionTriggers::EventTypes::Bool},
                       {"String", ActionTriggers::EventTypes::String});
