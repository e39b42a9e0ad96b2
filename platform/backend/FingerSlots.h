#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

/// Gives the fingers of a touch device engine finger indices the way a phone does: a new
/// touch takes the lowest index no finger holds, so a lone finger is always 0 and an index
/// comes free when its finger lifts. The mouse's left button is finger 0 while it is
/// down. Devices name touches by ids of their own; this maps them. Frame thread only.
class FingerSlots {
 public:
  /// The index for a new touch `deviceId`; -1 when every index is taken or the id is
  /// already down (a repeated down is ignored).
  int Press(std::int64_t deviceId, int maxFingers);
  /// The index of touch `deviceId`, or -1 when it is not down.
  int Find(std::int64_t deviceId) const;
  /// Frees the index of touch `deviceId`; returns it, or -1 when it was not down.
  int Release(std::int64_t deviceId);
  /// The mouse button: down takes finger 0 when it is free (false when a touch holds it).
  bool PressMouse();
  /// Whether the mouse holds finger 0.
  bool mouseDown() const { return _mouseDown; }
  void ReleaseMouse() { _mouseDown = false; }

 private:
  int LowestFree(int maxFingers) const;

  // (device id, engine index) of every touch that is down.
  std::vector<std::pair<std::int64_t, int>> _touches;
  bool _mouseDown = false;
};

}  // namespace platform
