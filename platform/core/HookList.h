#pragma once
#include <cstddef>
#include <vector>

namespace platform {

class Component;

/// A dense list of the components that take one per-frame hook, in order of
/// joining. Removal leaves a hole that is closed after the current pass, so a pass
/// sees a stable snapshot: components joining during it wait for the next pass and
/// components leaving during it are skipped.
class HookList {
 public:
  enum Slot { kStartSlot = 0, kUpdateSlot = 1, kFixedSlot = 2, kLateSlot = 3 };
  explicit HookList(Slot slot) : _slot(slot) {}

  void Add(Component& component);
  void Remove(Component& component);
  std::size_t size() const { return _entries.size() - _holes; }

  /// Calls `visit` for every member present when the pass began and still present.
  template <class F>
  void ForEach(F&& visit) {
    const std::size_t count = _entries.size();
    ++_passes;
    for (std::size_t i = 0; i < count; ++i) {
      if (Component* component = _entries[i]) visit(*component);
    }
    --_passes;
    Compact();
  }

 private:
  void Compact();
  Slot _slot;
  std::vector<Component*> _entries;
  std::size_t _holes = 0;
  int _passes = 0;
};

}  // namespace platform
