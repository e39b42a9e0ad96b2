#pragma once
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Types.h"

namespace Helpers {

/// Finds random places for boxes inside a volume so that no two placed boxes overlap
/// (touching counts as overlapping). Draws from the engine's random stream.
class VolumeFiller {
 public:
  /// `trialCount` random tries per placement.
  VolumeFiller(const platform::Bounds& encapsulator, int trialCount);

  /// Tries to place `targetBounds` (its size; its centre is drawn anew): on success
  /// sets `position` to the placed centre, remembers the box and returns true; after
  /// the last try logs "Couldnt generate position in scope of trials" and returns false
  /// with `position` zero.
  bool FindPositionToBounds(const platform::Bounds& targetBounds, platform::Vec3& position);

  const std::vector<platform::Bounds>& filledBounds() const { return _filledBounds; }

 private:
  platform::Bounds _encapsualtor;
  std::vector<platform::Bounds> _filledBounds;
  int _trialCount = 0;
};

}  // namespace Helpers
