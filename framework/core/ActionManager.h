#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/core/EventTypes.h"
#include "framework/core/Singleton.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// The event hub: the game's named, global callback lists, raised and subscribed
/// directly by code, plus lookup of callback lists by name across the hub and every
/// component marked Core::Interfaces::IAction (through their reflection tables). The
/// by-name operations enumerate the scene anew at each call; use them while wiring, not
/// per frame. Subscribers remove their entries when they die (Component::Subscribe).
class ActionManager final : public Singleton<ActionManager> {
  PLATFORM_OBJECT(ActionManager)
 public:
  platform::CallbackList<> OnGameStarted;
  platform::CallbackList<> OnGameEnded;
  platform::CallbackList<> OnNewLevelLoaded;
  platform::CallbackList<> OnGameLost;
  platform::CallbackList<> OnGameWin;
  platform::CallbackList<> OnGameRestarted;
  platform::CallbackList<int> OnLevelChanged;
  platform::CallbackList<float> OnGameMoneyChanged;
  platform::CallbackList<float> OnLevelMoneyChanged;
  platform::CallbackList<> OnPerformanceDropMid;
  platform::CallbackList<> OnPerformanceDropLow;

  /// Human-readable descriptions of some events, by event name (class-wide, fixed).
  static const std::map<std::string, std::string, std::less<>>& Descriptions();

  /// The hub first, then every component carrying IAction on an active scene object,
  /// in scene enumeration order.
  std::vector<platform::Component*> GetActionComponents();
  /// The names of every public callback-list field of GetActionComponents(), component
  /// by component, fields in declaration order; duplicates stay.
  std::vector<std::string> GetActionNames();
  /// The payload kind of the first public callback list named `actionName`; logs
  /// "Action not found: <name>" and answers Void when there is none.
  ActionTriggers::EventTypes GetActionType(std::string_view actionName);

  /// Appends `callback` to the first public field named `actionName` (a no-payload
  /// list). Logs "Action <name> not found" when no field has the name, and a type
  /// mismatch when the field is not a no-payload list. The connection removes the entry.
  platform::Connection AddListenerToAction(std::string_view actionName,
                                           std::function<void()> callback);
  /// The same for a list with a payload of type T (int, float, bool or text).
  template <class T>
  platform::Connection AddListenerToAction(std::string_view actionName,
                                           std::function<void(T)> callback);

  /// Appends to the first public field named `actionName` an entry that invokes
  /// `event`. Silent when no field has the name; a type mismatch is logged. The entry
  /// is removed when `event` dies (with the component that owns it), so it never calls
  /// a dead event; the connection removes it earlier.
  platform::Connection ConnectEventToAction(platform::AuthoredEvent<>& event,
                                            std::string_view actionName);
  /// The same for an authored event with one argument of type T (the payload is passed on).
  template <class T>
  platform::Connection ConnectEventToAction(platform::AuthoredEvent<T>& event,
                                            std::string_view actionName);

 private:
  struct FoundField {
    platform::Component* owner = nullptr;
    const platform::reflect::FieldInfo* field = nullptr;
  };
  /// The first public field named `actionName` in catalogue order; with
  /// `callbackListsOnly`, fields of other kinds are passed over.
  FoundField Find(std::string_view actionName, bool callbackListsOnly);
  template <class List>
  static List* ListOf(const FoundField& found) {
    return found.field->Get<List>(static_cast<platform::Object*>(found.owner));
  }
  static void ReportMismatch(std::string_view actionName, const char* payloadName);
  template <class T>
  static const char* PayloadName();
};

template <class T>
const char* ActionManager::PayloadName() {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                    std::is_same_v<T, std::string>,
                "named events carry nothing, an int, a float, a bool or a text");
  if constexpr (std::is_same_v<T, int>) return "int";
  if constexpr (std::is_same_v<T, float>) return "float";
  if constexpr (std::is_same_v<T, bool>) return "bool";
  return "text";
}

template <class T>
platform::Connection ActionManager::AddListenerToAction(std::string_view actionName,
                                                        std::function<void(T)> callback) {
  const FoundField found = Find(actionName, false);
  if (!found.field) {
    platform::Log::Error("Action " + std::string(actionName) + " not found");
    return {};
  }
  auto* list = ListOf<platform::CallbackList<T>>(found);
  if (!list) {
    ReportMismatch(actionName, PayloadName<T>());
    return {};
  }
  return list->Add(std::move(callback));
}

template <class T>
platform::Connection ActionManager::ConnectEventToAction(platform::AuthoredEvent<T>& event,
                                                         std::string_view actionName) {
  const FoundField found = Find(actionName, false);
  if (!found.field) return {};
  auto* list = ListOf<platform::CallbackList<T>>(found);
  if (!list) {
    ReportMismatch(actionName, PayloadName<T>());
    return {};
  }
  return event.Follow(list->subscriber());
}

}  // namespace Managers
