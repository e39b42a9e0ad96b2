/*
 * Accumulates frame time while active and formats the total for display. Start optionally ties the
 * three control methods to hub events; these methods only change _isActive and timer, which Update
 * and GetStats then read. Without a hub, or with runOnGameplay off, the control methods still work
 * when called directly.
 */
#include "framework/helpers/Chronometer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "framework/core/ActionManager.h"
#include "platform/core/Time.h"

PLATFORM_REGISTER_TYPE(Helpers::Chronometer, "Helpers::Chronometer") {
  using Helpers::Chronometer;
  type.Base<platform::Component>()
      .Field("runOnGameplay", &Chronometer::runOnGameplay)
      .Field("timer", &Chronometer::timer)
      .Field("_isActive", &Chronometer::_isActive, platform::reflect::kPrivate)
      .Operation("StartChronometer", &Chronometer::StartChronometer)
      .Operation("PauseChronometer", &Chronometer::PauseChronometer)
      .Operation("StopChronometer", &Chronometer::StopChronometer);
}

namespace Helpers {

void Chronometer::Start() {
  if (!runOnGameplay) return;
  Managers::ActionManager* hub = Managers::ActionManager::Instance();
  if (!hub) return;
  // Subscriptions end with this component, so a hub that outlives it never calls it.
  Subscribe(hub->OnGameStarted, [this] { StartChronometer(); });
  Subscribe(hub->OnGameWin, [this] { PauseChronometer(); });
  Subscribe(hub->OnGameLost, [this] { PauseChronometer(); });
  Subscribe(hub->OnNewLevelLoaded, [this] { StopChronometer(); });
}

void Chronometer::Update() {
  if (_isActive) timer += platform::Time::deltaTime();
}

void Chronometer::StopChronometer() {
  _isActive = false;
  timer = 0;
}

std::optional<std::string_view> Chronometer::GetStats() {
  // Rounding once, before the split, lets a carry reach every part: 59.9996 s becomes 60000 ms and
  // shows as one minute, not as 59 seconds and 1000 ms. A timer of 3725.5 gives 3725500 ms, hence
  // 1 hour, 62 % 60 = 2 minutes, 5 seconds and 500 ms.
  const auto totalMs = static_cast<std::int64_t>(std::llround(static_cast<double>(timer) * 1000.0));
  const auto hours = (totalMs / 3'600'000) % 24;
  const auto minutes = (totalMs / 60'000) % 60;
  const auto seconds = (totalMs / 1000) % 60;
  const auto milliseconds = totalMs % 1000;
  char* const text = _statsText.data();
  const int length =
      std::snprintf(text, _statsText.size(), "  %02lld:%02lld:%02lld:%03lld",
                    static_cast<long long>(hours), static_cast<long long>(minutes),
                    static_cast<long long>(seconds), static_cast<long long>(milliseconds));
  // The view points into _statsText, so the next call overwrites its characters and it must not
  // outlive this component.
  return std::string_view(text, static_cast<std::size_t>(length));
}

}  // namespace Helpers
