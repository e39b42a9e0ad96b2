#pragma once
// The shipped main scene, headless, with the avatar steered by a held finger around a
// loop through the first field (up, right, down, left, two seconds each), and a timer of
// the physics and rope phases of every fixed step.
#include <chrono>
#include <memory>

#include "framework/core/CoreManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"

namespace gamebench {

constexpr float kFrame = 1.0f / 60.0f;

/// Wall time spent from the start of the physics step to the end of the rope step.
/// Ranked just before the physics system, so in every fixed step its hook runs first at
/// PhysicsStep (before the bodies step) and at PhysicsEvents (after the rope stepped,
/// before any contact hook runs).
class PhaseTimer final : public platform::EngineSystem {
 public:
  static constexpr platform::SystemRank kRank =
      static_cast<platform::SystemRank>(static_cast<int>(platform::SystemRank::Physics) - 1);
  static constexpr platform::PhaseSet kPhases =
      platform::Phases(platform::FramePhase::PhysicsStep, platform::FramePhase::PhysicsEvents);
  explicit PhaseTimer(platform::Engine&) {}
  void OnPhase(platform::FramePhase phase) override {
    if (phase == platform::FramePhase::PhysicsStep) {
      _begin = Clock::now();
    } else if (phase == platform::FramePhase::PhysicsEvents) {
      _seconds += std::chrono::duration<double>(Clock::now() - _begin).count();
    }
  }
  double seconds() const { return _seconds; }
  void Reset() { _seconds = 0; }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point _begin;
  double _seconds = 0;
};

/// A finger held from the middle of the screen from now on, turning a quarter every two
/// seconds, for `seconds` of play.
inline std::unique_ptr<platform::ScriptedInput> LoopingFinger(double seconds) {
  auto script = std::make_unique<platform::ScriptedInput>();
  const platform::Vec2 middle(540, 960);
  const platform::Vec2 turns[] = {{0, 200}, {200, 0}, {0, -200}, {-200, 0}};
  const double now = platform::Time::unscaledTime();
  script->FingerDown(now, 0, middle);
  const int frames = static_cast<int>(seconds / kFrame);
  for (int frame = 1; frame < frames; ++frame) {
    script->FingerMove(now + frame * kFrame, 0, middle + turns[(frame / 120) % 4]);
  }
  return script;
}

/// Loads the main scene (build index 1) and plays until gameplay has started.
inline void LoadMain(platform::Engine& engine) {
  platform::Prefs::Use(nullptr);
  platform::SceneManager::LoadScene(1);
  for (int i = 0; i < 10; ++i) engine.RunFrame(kFrame);
}

}  // namespace gamebench
