#pragma once
#include "apps/sim/TimelineRecorder.h"

namespace sim {

/// When a run ends: after `frames` frames, or, when `minutes` is set, once that much game
/// time has passed since gameplay start. A run waiting for gameplay gives up after a
/// minute of game time (boot takes a few seconds).
struct RunLength {
  static constexpr double kStartAllowanceSeconds = 60;

  int frames = 0;
  double minutes = 0;
  float delta = 1.0f / 60.0f;

  /// Whether frame number `frame` (from 0) should run.
  bool Continue(int frame, const TimelineRecorder& recorder) const {
    if (minutes <= 0) return frame < frames;
    if (recorder.Started()) return recorder.SecondsSinceStart() < minutes * 60;
    return frame * static_cast<double>(delta) < kStartAllowanceSeconds;
  }
};

}  // namespace sim
