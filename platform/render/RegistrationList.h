#pragma once
#include <cstddef>
#include <vector>

namespace platform {

/// The render system's list of live members of one kind, in the order they became
/// live, where a member leaves in constant time: it keeps its place in `T::_renderSlot`,
/// and leaving leaves a hole that the next read (or a list half holes) closes. So a
/// field of many thousands of renderers is torn down in linear time.
template <class T>
class RegistrationList {
 public:
  void Add(T& member) {
    if (_holes > 0 && _holes * 2 >= _members.size()) Compact();
    member._renderSlot = static_cast<int>(_members.size());
    _members.push_back(&member);
  }
  void Remove(T& member) {
    const int slot = member._renderSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= _members.size() ||
        _members[static_cast<std::size_t>(slot)] != &member) {
      return;
    }
    _members[static_cast<std::size_t>(slot)] = nullptr;
    member._renderSlot = -1;
    ++_holes;
  }
  /// The live members, holes closed.
  const std::vector<T*>& members() const {
    if (_holes > 0) Compact();
    return _members;
  }

 private:
  void Compact() const {
    std::size_t kept = 0;
    for (T* member : _members) {
      if (!member) continue;
      member->_renderSlot = static_cast<int>(kept);
      _members[kept++] = member;
    }
    _members.resize(kept);
    _holes = 0;
  }

  mutable std::vector<T*> _members;
  mutable std::size_t _holes = 0;
};

}  // namespace platform
