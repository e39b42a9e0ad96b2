#pragma once
#include <cstdint>

namespace platform {

/// The clock of the current engine, read on the frame thread. Game time advances by
/// the frame's delta times the time scale; real time by the unscaled delta the
/// backend reports (a fixed delta in headless runs, so runs repeat exactly).
/// Inside fixed-update hooks, deltaTime() is the physics step's duration.
class Time {
 public:
  /// Game time in seconds, in single precision (enough for motion, not for differences
  /// of nearby instants late in a run).
  static float time();
  /// Game time in seconds, in double precision: for comparing instants.
  static double preciseTime();
  static float deltaTime();
  static float unscaledTime();
  /// The frame's real duration, clamped to maximumDeltaTime like the game step.
  static float unscaledDeltaTime();
  /// The frame's real duration as the backend reported it, not clamped: for measuring
  /// how fast frames really are.
  static float realDeltaTime();
  static float fixedTime();
  static float fixedDeltaTime();
  /// Changes the physics step's duration from the next step on (must be > 0).
  static void fixedDeltaTime(float seconds);
  static float timeScale();
  /// Sets the time scale (negative values are stored as 0).
  static void timeScale(float scale);
  static float maximumDeltaTime();
  static void maximumDeltaTime(float seconds);
  static double realtimeSinceStartup();
  static std::int64_t frameCount();
  static bool inFixedTimeStep();
};

/// The state behind Time, one per engine.
struct TimeState {
  double time = 0;
  float deltaTime = 0;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float realDeltaTime = 0;
  double fixedTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  double realtime = 0;
  double fixedAccumulator = 0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace platform
