#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "framework/core/IStats.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Measures the playing time of a level in scaled game time and shows it on the
/// statistics overlay. With runOnGameplay it follows the hub: reset when a level is
/// loaded, run from the start of play, paused on a win or a loss.
class Chronometer final : public platform::Component, public Core::Interfaces::IStats {
  PLATFORM_OBJECT(Chronometer)
 public:
  bool runOnGameplay = true;
  /// Seconds measured.
  float timer = 0;

  void StartChronometer() { _isActive = true; }
  /// Stops counting and keeps the time.
  void PauseChronometer() { _isActive = false; }
  /// Stops counting and resets the time to 0.
  void StopChronometer();

  /// The time as two spaces then hours:minutes:seconds:milliseconds ("  01:02:05:500"),
  /// rounded to whole milliseconds; the hours are those of the day.
  std::optional<std::string_view> GetStats() override;

  void Start() override;
  void Update() override;

 private:
  bool _isActive = false;
  std::array<char, 32> _statsText{};
};

}  // namespace Helpers
