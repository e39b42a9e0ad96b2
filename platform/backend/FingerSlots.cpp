/*
 * Keeps a list of pressed touches with their finger indices, plus a flag for the mouse, which
 * competes with them for index 0. Press and PressMouse each check the other's hold on it, so it
 * never has two holders.
 */
#include "platform/backend/FingerSlots.h"

#include <algorithm>

namespace platform {

// With touches on 0 and 2 the next index is 1; with only the mouse down it is 1 as well. A
// maxFingers of zero gives -1.
int FingerSlots::LowestFree(int maxFingers) const {
  for (int index = 0; index < maxFingers; ++index) {
    if (index == 0 && _mouseDown) continue;
    const bool taken = std::any_of(_touches.begin(), _touches.end(),
                                   [index](const auto& touch) { return touch.second == index; });
    if (!taken) return index;
  }
  return -1;
}

int FingerSlots::Press(std::int64_t deviceId, int maxFingers) {
  if (Find(deviceId) >= 0) return -1;
  const int index = LowestFree(maxFingers);
  if (index >= 0) _touches.emplace_back(deviceId, index);
  return index;
}

int FingerSlots::Find(std::int64_t deviceId) const {
  const auto found = std::find_if(_touches.begin(), _touches.end(), [deviceId](const auto& touch) {
    return touch.first == deviceId;
  });
  return found == _touches.end() ? -1 : found->second;
}

int FingerSlots::Release(std::int64_t deviceId) {
  const auto found = std::find_if(_touches.begin(), _touches.end(), [deviceId](const auto& touch) {
    return touch.first == deviceId;
  });
  if (found == _touches.end()) return -1;
  const int index = found->second;
  // The remaining touches keep their indices, so a finger never changes number while it is down.
  _touches.erase(found);
  return index;
}

bool FingerSlots::PressMouse() {
  if (_mouseDown) return false;
  const bool zeroTaken = std::any_of(_touches.begin(), _touches.end(),
                                     [](const auto& touch) { return touch.second == 0; });
  if (zeroTaken) return false;
  _mouseDown = true;
  return true;
}

}  // namespace platform
