/*
 * Places boxes by rejection sampling: draw a centre, discard the box if it leaves the volume or
 * meets an earlier one, and try again up to `_trialCount` times. Accepted boxes accumulate in
 * `_filledBounds`, so later placements get harder.
 */
#include "framework/helpers/VolumeFiller.h"

#include <algorithm>

#include "framework/core/Utils.h"
#include "platform/core/Log.h"

namespace Helpers {

VolumeFiller::VolumeFiller(const platform::Bounds& encapsulator, int trialCount)
    : _encapsualtor(encapsulator), _trialCount(trialCount) {}

bool VolumeFiller::FindPositionToBounds(const platform::Bounds& targetBounds,
                                        platform::Vec3& position) {
  position = platform::Vec3(0.0f);
  for (int trial = 0; trial < _trialCount; ++trial) {
    platform::Bounds candidate = targetBounds;
    candidate.center = Utils::RandomPointInBounds(_encapsualtor);
    // Centres are drawn from the whole volume, so a box can stick out: in a volume from -5 to 5, a
    // box 4 wide centred at 4 reaches 6 and costs a try.
    if (!_encapsualtor.Contains(candidate.min()) || !_encapsualtor.Contains(candidate.max())) {
      continue;
    }
    const bool overlaps =
        std::any_of(_filledBounds.begin(), _filledBounds.end(),
                    [&](const platform::Bounds& placed) { return placed.Intersects(candidate); });
    if (overlaps) continue;
    position = candidate.center;
    _filledBounds.push_back(candidate);
    return true;
  }
  platform::Log::Error("Couldnt generate position in scope of trials");
  return false;
}

}  // namespace Helpers
