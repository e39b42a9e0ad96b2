/*
 * Lists the events of the hub and of the components it knows, raises them from buttons and logs
 * them as they fire. Draw runs Listen on its first call and then on every thirtieth; in between,
 * the rows come from the owners stored by the last scan. Those owners are held as Refs and
 * resolved at each use, because they can be destroyed between scans. Callback lists are reached by
 * untyped address, so Listen and EventRow have to choose the same cast for the same payload kind.
 */
#include "apps/play/inspector/HubPanel.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "framework/core/ActionManager.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace inspector {
namespace {

using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;

// Slot 12, generation 3 and field "Won" give "12:3:Won". The generation keeps a new component in a
// reused slot from being taken for the old one, which would leave its list unheard.
std::string KeyOf(const platform::Component& owner, const FieldInfo& field) {
  return std::to_string(owner.id().index) + ":" + std::to_string(owner.id().generation) + ":" +
         field.name;
}

// Visits one owner's events in a row, which Listen relies on. Without a hub nothing is visited.
template <class F>
void ForEachEvent(Managers::ActionManager* hub, F&& visit) {
  if (!hub) return;
  for (platform::Component* owner : hub->GetActionComponents()) {
    owner->Type().ForEachField([&](const FieldInfo& field) {
      if (field.kind == FieldKind::CallbackList && (field.access & platform::reflect::kPublic)) {
        visit(*owner, field);
      }
    });
  }
}

// The step through platform::Object matters: the accessor cannot adjust an untyped pointer, so it
// has to receive the address of that base.
void* Address(platform::Component& owner, const FieldInfo& field) {
  return field.access_->Address(static_cast<void*>(static_cast<platform::Object*>(&owner)));
}

}  // namespace

void HubPanel::Log(std::string line) {
  char stamp[32];
  // 12.5 seconds gives "   12.50" and two spaces, so the names line up.
  std::snprintf(stamp, sizeof stamp, "%8.2f  ", static_cast<double>(platform::Time::time()));
  _log.push_front(stamp + std::move(line));
  if (_log.size() > 100) _log.pop_back();
}

void HubPanel::Listen() {
  // Lists come and go with scenes; a list already heard keeps its subscription.
  _events.clear();
  _ownersByType.clear();
  // Looked up here, not per frame: without a hub the lookup searches the whole scene.
  Managers::ActionManager* hub = Managers::ActionManager::Instance();
  _hub = hub;
  const platform::Component* last = nullptr;
  ForEachEvent(hub, [&](platform::Component& owner, const FieldInfo& field) {
    // Keeps a pointer to the FieldInfo beyond this visit, so it has to refer to the type's own
    // table entry.
    _events.push_back({&owner, &field});
    // Enters an owner with several events once: its visits follow each other, so comparing with
    // the previous owner is enough.
    if (&owner != hub && &owner != last) _ownersByType[owner.Type().name].push_back(&owner);
    last = &owner;
    const std::string key = KeyOf(owner, field);
    if (_listening.contains(key)) return;
    // Copied, so that the callbacks below own the name they log.
    const std::string name = field.name;
    void* list = Address(owner, field);
    platform::Connection connection;
    if (!field.hasPayload) {
      connection = static_cast<platform::CallbackList<>*>(list)->Add([this, name] { Log(name); });
    } else if (field.payloadKind == FieldKind::Int) {
      connection = static_cast<platform::CallbackList<int>*>(list)->Add(
          [this, name](int v) { Log(name + " (" + std::to_string(v) + ")"); });
    } else if (field.payloadKind == FieldKind::Float) {
      connection = static_cast<platform::CallbackList<float>*>(list)->Add(
          [this, name](float v) { Log(name + " (" + std::to_string(v) + ")"); });
    } else if (field.payloadKind == FieldKind::Bool) {
      connection = static_cast<platform::CallbackList<bool>*>(list)->Add(
          [this, name](bool v) { Log(name + (v ? " (true)" : " (false)")); });
    } else if (field.payloadKind == FieldKind::String) {
      connection = static_cast<platform::CallbackList<std::string>*>(list)->Add(
          [this, name](std::string v) { Log(name + " (" + v + ")"); });
    }
    // A payload kind without a branch above is recorded too, with an empty connection, and is not
    // tried again at the next scan.
    _listening.emplace(key, std::move(connection));
  });
}

void HubPanel::EventRow(platform::Component& owner, const FieldInfo& field,
                        const std::function<void(const std::string&)>& remember) {
  const std::string key = KeyOf(owner, field);
  ImGui::PushID(key.c_str());
  const bool pressed = ImGui::Button(field.name.c_str());
  // Has to follow the button directly, since the inspector's callback reads the rectangle of the
  // last ImGui item.
  remember(field.name);
  std::string& argument = _arguments[key];
  if (field.hasPayload) {
    ImGui::SameLine();
    std::array<char, 128> buffer{};
    std::strncpy(buffer.data(), argument.c_str(), buffer.size() - 1);
    ImGui::SetNextItemWidth(90);
    // The label is the same in every row; the pushed key tells the inputs apart.
    if (ImGui::InputText("##argument", buffer.data(), buffer.size())) argument = buffer.data();
  }
  ImGui::PopID();
  // Raising waits until the row is complete and its ID popped, because the callbacks run game
  // code.
  if (!pressed) return;
  void* list = Address(owner, field);
  if (!field.hasPayload) {
    static_cast<platform::CallbackList<>*>(list)->Raise();
  } else if (field.payloadKind == FieldKind::Int) {
    // Text that does not start with a number, empty text included, raises 0.
    static_cast<platform::CallbackList<int>*>(list)->Raise(std::atoi(argument.c_str()));
  } else if (field.payloadKind == FieldKind::Float) {
    static_cast<platform::CallbackList<float>*>(list)->Raise(
        static_cast<float>(std::atof(argument.c_str())));
  } else if (field.payloadKind == FieldKind::Bool) {
    // Anything but exactly "true" or "1" raises false.
    static_cast<platform::CallbackList<bool>*>(list)->Raise(argument == "true" || argument == "1");
  } else if (field.payloadKind == FieldKind::String) {
    static_cast<platform::CallbackList<std::string>*>(list)->Raise(argument);
  }
}

void HubPanel::OwnerRows(const platform::Ref<platform::Component>& ref,
                         const std::function<void(const std::string&)>& remember) {
  platform::Component* owner = ref.Get();
  if (!owner) return;
  // The slot index after "##" separates owners of the same name without being shown.
  const std::string title = owner->name() + "##" + std::to_string(owner->id().index);
  if (!ImGui::TreeNode(title.c_str())) return;
  owner->Type().ForEachField([&](const FieldInfo& field) {
    if (field.kind == FieldKind::CallbackList && (field.access & platform::reflect::kPublic)) {
      EventRow(*owner, field, remember);
    }
  });
  ImGui::TreePop();
}

void HubPanel::Draw(const std::function<void(const std::string&)>& remember) {
  // Scanning the scene for event owners is not free: twice a second is enough.
  if (--_rescanCountdown <= 0) {
    Listen();
    _rescanCountdown = 30;
  }
  if (!ImGui::Begin("Hub")) {
    // ImGui wants End after every Begin, even one that returned false for a collapsed window.
    ImGui::End();
    return;
  }
  // The hub's own events first; the others' folded by owner type, then by owner, in
  // runs of a hundred (a field of pegs is thousands of owners).
  const platform::Component* hub = _hub.Get();
  for (const Event& event : _events) {
    platform::Component* owner = event.owner.Get();
    // The null test is needed: without a hub, a destroyed owner would otherwise equal it and be
    // dereferenced.
    if (owner && owner == hub) EventRow(*owner, *event.field, remember);
  }
  for (const auto& [typeName, owners] : _ownersByType) {
    const std::string title = typeName + " (" + std::to_string(owners.size()) + ")";
    if (!ImGui::TreeNode(title.c_str())) continue;
    constexpr std::size_t kRun = 100;
    // 250 owners give the runs [0 .. 99], [100 .. 199] and [200 .. 249]. With 100 or fewer there
    // is no run node, so the TreePop below depends on `folded` as well.
    for (std::size_t first = 0; first < owners.size(); first += kRun) {
      const std::size_t last = std::min(first + kRun, owners.size());
      const bool folded = owners.size() > kRun;
      const std::string run = "[" + std::to_string(first) + " .. " + std::to_string(last - 1) + "]";
      if (folded && !ImGui::TreeNode(run.c_str())) continue;
      for (std::size_t i = first; i < last; ++i) OwnerRows(owners[i], remember);
      if (folded) ImGui::TreePop();
    }
    ImGui::TreePop();
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Raised:");
  for (const std::string& line : _log) ImGui::TextUnformatted(line.c_str());
  ImGui::End();
}

}  // namespace inspector
