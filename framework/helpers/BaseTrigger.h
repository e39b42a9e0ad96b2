#pragma once
#include <map>
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace ActionTriggers {

/// Base of the triggers that react to one named hub event with their own Trigger().
/// At start it asks the hub for the event's payload type and listens with a callback
/// of that type that drops the argument. The listener is removed when the trigger is
/// destroyed. The hub cache is class-wide and separate from ActionTrigger's.
class BaseTrigger : public platform::Component {
  PLATFORM_OBJECT(BaseTrigger)
 public:
  /// The name of the hub event to listen to.
  std::string eventName;

  /// The cached hub's descriptions, or nullptr when no hub is cached.
  static const std::map<std::string, std::string, std::less<>>* Descriptions();
  /// The event names for the authoring tool's picker.
  static std::vector<std::string> GetEvents();
  /// Authoring operation (after every edit): caches the hub if none is cached.
  static void OnValidate();

  /// Connects to the hub. Subclasses that add their own start handling call this first.
  void Start() override;
  void OnDestroy() override;

 protected:
  /// The reaction, called each time the named event is raised.
  virtual void Trigger() = 0;

 private:
  static platform::Ref<Managers::ActionManager>& _actionManager();

  platform::ScopedConnection _connection;
};

}  // namespace ActionTriggers
