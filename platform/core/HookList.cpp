#include "platform/core/HookList.h"

#include "platform/core/Component.h"

namespace platform {

void HookList::Add(Component& component) {
  if (component._hookSlot[_slot] >= 0) return;
  component._hookSlot[_slot] = static_cast<std::int32_t>(_entries.size());
  _entries.push_back(&component);
}

void HookList::Remove(Component& component) {
  const std::int32_t slot = component._hookSlot[_slot];
  if (slot < 0) return;
  _entries[static_cast<std::size_t>(slot)] = nullptr;
  component._hookSlot[_slot] = -1;
  ++_holes;
  Compact();
}

void HookList::Compact() {
  // Holes are closed only between passes, keeping a pass's indices valid, and only
  // once they are a sizeable share, so mass removal stays linear.
  if (_passes > 0 || _holes == 0 || _holes * 8 < _entries.size()) return;
  std::size_t write = 0;
  for (std::size_t read = 0; read < _entries.size(); ++read) {
    Component* component = _entries[read];
    if (!component) continue;
    component->_hookSlot[_slot] = static_cast<std::int32_t>(write);
    _entries[write++] = component;
  }
  _entries.resize(write);
  _holes = 0;
}

}  // namespace platform
