#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/EventTypes.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace ActionTriggers {

/// Wires authored events to named events of the hub, chosen by name in content files.
/// At start every entry of `Events` connects the one authored event that matches its
/// stored type; raising the hub event then invokes it with the event's argument. The
/// connections are removed when the trigger is destroyed, so a destroyed trigger is
/// never invoked. An entry whose stored type no longer matches the event's is reported
/// with a warning and left unconnected; the other entries still connect.
class ActionTrigger final : public platform::Component {
  PLATFORM_OBJECT(ActionTrigger)
 public:
  /// One reaction: the hub event's name, its stored payload type and one authored
  /// event per payload type (only the one matching `eventType` is connected).
  struct Event {
    PLATFORM_RECORD(Event)
    using EventTypes = ActionTriggers::EventTypes;

    std::string eventName;
    EventTypes eventType = EventTypes::Void;
    platform::AuthoredEvent<> _event;
    platform::AuthoredEvent<int> _eventInt;
    platform::AuthoredEvent<float> _eventFloat;
    platform::AuthoredEvent<bool> _eventBool;
    platform::AuthoredEvent<std::string> _eventString;

    Event() = default;
    // Copies carry the authored bindings (the code listeners stay with the original).
    Event(const Event& other);
    Event& operator=(const Event& other);

    /// The names the authoring tool offers (ActionTrigger's cache).
    static std::vector<std::string> GetEvents();
  };

  std::vector<Event> Events;
  /// Authoring aid only; nothing reads it at run time.
  std::string ShowEventDescription;

  /// The cached hub's descriptions, or nullptr when no hub is cached.
  static const std::map<std::string, std::string, std::less<>>* Descriptions();
  /// The event names for the authoring tool's picker.
  static std::vector<std::string> GetEvents();

  /// Authoring operation (reset and after every edit): sets each entry's eventType to
  /// the hub's GetActionType(eventName). Without a hub the stored types stay as they are.
  void RefreshEventTypes();

  void Start() override;
  void OnDestroy() override;

 private:
  static platform::Ref<Managers::ActionManager>& _actionManager();
  void Connect(Managers::ActionManager& hub, const std::vector<std::string>& names,
               std::size_t index, Event& entry);

  std::vector<platform::ScopedConnection> _connections;
};

}  // namespace ActionTriggers
