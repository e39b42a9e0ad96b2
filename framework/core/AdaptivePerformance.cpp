/*
 * Lowers the rendering load in steps when the frame rate stays poor. Start restores the stored
 * tier, LateUpdate feeds the core manager's smoothed rate into a timer of consecutive slow frames,
 * and OnDestroy stores the tier for the next run. With the defaults, a steady 40 fps leads from
 * High to Mid after about 5 seconds, to Low after 5 more, and to a target of 30 after another 5.
 * The steps share one timer, which has to be cleared after each of them.
 */
#include "framework/core/AdaptivePerformance.h"

#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/QualitySettings.h"

PLATFORM_REGISTER_TYPE(AdaptivePerformance, "AdaptivePerformance") {
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("_coreManager", &AdaptivePerformance::_coreManager, kPrivate)
      .Field("ActivePerformanceTier", &AdaptivePerformance::_activePerformanceTier, kPrivate)
      .Field("aimFPS", &AdaptivePerformance::aimFPS, kAuthored)
      .Field("lowFPS", &AdaptivePerformance::lowFPS, kAuthored)
      .Field("fpsDropDetectionThreshold", &AdaptivePerformance::fpsDropDetectionThreshold,
             kAuthored)
      .Field("fpsDropDetectionDuration", &AdaptivePerformance::fpsDropDetectionDuration, kAuthored)
      .Field("_fpsDropTimer", &AdaptivePerformance::_fpsDropTimer, kPrivate)
      .Operation("UpdateQualitySettings", &AdaptivePerformance::UpdateQualitySettings);
}

namespace {
constexpr const char* kTierKey = "performance_tier";

const char* NameOf(AdaptivePerformance::PerformanceTiers tier) {
  switch (tier) {
    case AdaptivePerformance::PerformanceTiers::Low:
      return "Low";
    case AdaptivePerformance::PerformanceTiers::Mid:
      return "Mid";
    case AdaptivePerformance::PerformanceTiers::High:
      return "High";
  }
  return "High";
}
}  // namespace

void AdaptivePerformance::Start() {
  _coreManager = Managers::CoreManager::Request();
  // The default 2 is the number of High, so without a stored tier the device begins at the top.
  const int stored = platform::Prefs::GetInt(kTierKey, 2);
  // A value no tier has (a damaged or foreign store) reads as the default.
  ActivePerformanceTier(stored >= 0 && stored <= 2 ? static_cast<PerformanceTiers>(stored)
                                                   : PerformanceTiers::High);
  // Only the tier is stored, not a lowered target rate, so even a restored Low tier begins at
  // aimFPS and needs a new slow run to reach lowFPS.
  platform::Application::targetFrameRate(aimFPS);
}

bool AdaptivePerformance::SlowRunComplete(float fps) {
  // The negated comparison also sends a NaN rate down the reset path. With a threshold of 50, a
  // single frame at exactly 50 restarts the run.
  if (!(fps < static_cast<float>(fpsDropDetectionThreshold))) {
    _fpsDropTimer = 0;
    return false;
  }
  _fpsDropTimer += platform::Time::realDeltaTime();
  return _fpsDropTimer > fpsDropDetectionDuration;
}

void AdaptivePerformance::LateUpdate() {
  // Without a core manager there is no smoothed frame rate to watch.
  if (!_coreManager) return;
  const float fps = _coreManager->FPS();
  if (ActivePerformanceTier() == PerformanceTiers::Low) {
    // At a target of 30 the measured rate stays under the default threshold of 50, so without this
    // exit the timer would keep completing runs and set the same target again.
    if (platform::Application::targetFrameRate() == lowFPS) return;
    if (!SlowRunComplete(fps)) return;
    platform::Application::targetFrameRate(lowFPS);
    _fpsDropTimer = 0;
    return;
  }
  if (!SlowRunComplete(fps)) return;
  Managers::ActionManager* hub = Managers::ActionManager::Instance();
  if (ActivePerformanceTier() == PerformanceTiers::High) {
    ActivePerformanceTier(PerformanceTiers::Mid);
    // Raised after the tier changed but before the quality preset does: listeners read Mid while
    // the old preset is still set.
    if (hub) hub->OnPerformanceDropMid.Raise();
  } else {
    ActivePerformanceTier(PerformanceTiers::Low);
    if (hub) hub->OnPerformanceDropLow.Raise();
  }
  UpdateQualitySettings();
  _fpsDropTimer = 0;
}

void AdaptivePerformance::UpdateQualitySettings() {
  platform::QualitySettings::SetQualityLevel(static_cast<int>(ActivePerformanceTier()));
}

std::optional<std::string_view> AdaptivePerformance::GetStats() {
  const PerformanceTiers tier = ActivePerformanceTier();
  const int rate = platform::Application::targetFrameRate();
  return _statsText.For({static_cast<std::uint32_t>(tier), static_cast<std::uint32_t>(rate)}, {},
                        [&](std::string& text) {
                          fmt::format_to(std::back_inserter(text),
                                         FMT_COMPILE("Performance Tier: {}\nLocked FPS: {}"),
                                         NameOf(tier), rate);
                        });
}

void AdaptivePerformance::OnDestroy() {
  platform::Prefs::SetInt(kTierKey, static_cast<int>(ActivePerformanceTier()));
}
