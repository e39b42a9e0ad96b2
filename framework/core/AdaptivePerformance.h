#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/IStats.h"
#include "framework/core/KeptStatsText.h"
#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"

namespace Managers {
class CoreManager;
}

/// The device's performance tier (High, Mid, Low), remembered across runs. When the core
/// manager's smoothed frame rate stays below a threshold for long enough, it steps the
/// tier down, switches the rendering quality preset to the tier's number and announces
/// the drop on the event hub; in Low a further sustained drop lowers the target frame
/// rate. Runs after every update of the frame; never steps up by itself.
class AdaptivePerformance final : public Managers::Singleton<AdaptivePerformance>,
                                  public Core::Interfaces::IStats {
  PLATFORM_OBJECT(AdaptivePerformance)
 public:
  /// Also the index of the quality preset used for the tier.
  enum class PerformanceTiers { Low = 0, Mid = 1, High = 2 };

  /// Target frame rate set at start.
  int aimFPS = 60;
  /// Target frame rate after a sustained drop in the Low tier.
  int lowFPS = 30;
  /// Frames per second below which a frame counts as slow.
  int fpsDropDetectionThreshold = 50;
  /// Seconds an unbroken run of slow frames must exceed before a step is taken.
  float fpsDropDetectionDuration = 5;

  PerformanceTiers ActivePerformanceTier() const { return _activePerformanceTier; }
  /// Sets the rendering quality preset to the current tier's number.
  void UpdateQualitySettings();
  /// "Performance Tier: <name>\nLocked FPS: <target frame rate>".
  std::optional<std::string_view> GetStats() override;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ActivePerformanceTier(PerformanceTiers value) { _activePerformanceTier = value; }
  /// Adds this frame to the slow run; true when the run is now long enough for a step.
  bool SlowRunComplete(float fps);

  platform::Ref<Managers::CoreManager> _coreManager;
  PerformanceTiers _activePerformanceTier = PerformanceTiers::High;
  float _fpsDropTimer = 0;
  Core::KeptStatsText<2> _statsText;
};
