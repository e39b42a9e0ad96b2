#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeInfo.h"

namespace inspector {

/// The event hub's window: every named event of the hub and of the components that
/// join its lookup, each with a button that raises it (with an argument for typed
/// events), and a log of events as they are raised (newest first, the last 100).
class HubPanel {
 public:
  /// Draws the window; `remember` is called after each raise button with its label.
  void Draw(const std::function<void(const std::string&)>& remember);

 private:
  void Listen();
  void OwnerRows(const platform::Ref<platform::Component>& owner,
                 const std::function<void(const std::string&)>& remember);
  void EventRow(platform::Component& owner, const platform::reflect::FieldInfo& field,
                const std::function<void(const std::string&)>& remember);
  void Log(std::string line);

  struct Event {
    platform::Ref<platform::Component> owner;
    const platform::reflect::FieldInfo* field = nullptr;
  };
  platform::Ref<platform::Component> _hub;
  /// The events found by the last scan, in the hub's lookup order.
  std::vector<Event> _events;
  /// The owners of events other than the hub, by type name, in lookup order.
  std::map<std::string, std::vector<platform::Ref<platform::Component>>> _ownersByType;
  /// One subscription per list, by owner handle and field name.
  std::map<std::string, platform::ScopedConnection> _listening;
  std::deque<std::string> _log;
  std::map<std::string, std::string> _arguments;
  int _rescanCountdown = 0;
};

}  // namespace inspector
