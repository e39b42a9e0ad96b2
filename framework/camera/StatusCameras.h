#pragma once
#include <vector>

#include "platform/core/Transform.h"

namespace Helpers {

// Priorities and targets of a list of virtual cameras keyed by a status, shared by the
// framework's camera manager and the game's rope camera manager, whose entries differ
// only in their status enumeration. Entries without a camera are skipped.

/// Gives the cameras of `status` the priority `active` and every other entry `passive`,
/// in list order.
template <class Entry, class Status>
void ApplyCameraStatus(const std::vector<Entry>& entries, Status status, int active, int passive) {
  for (const Entry& entry : entries) {
    if (entry.camera) entry.camera->priority(entry.cameraStatus == status ? active : passive);
  }
}

/// Sets the follow target of every camera of `status`.
template <class Entry, class Status>
void SetStatusFollowTarget(const std::vector<Entry>& entries, Status status,
                           platform::Transform* target) {
  for (const Entry& entry : entries) {
    if (entry.camera && entry.cameraStatus == status) entry.camera->follow(target);
  }
}

/// Sets the look-at target of every camera of `status`.
template <class Entry, class Status>
void SetStatusLookAtTarget(const std::vector<Entry>& entries, Status status,
                           platform::Transform* target) {
  for (const Entry& entry : entries) {
    if (entry.camera && entry.cameraStatus == status) entry.camera->lookAt(target);
  }
}

}  // namespace Helpers
