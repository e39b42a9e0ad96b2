#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;

/// The social network service of one engine. Events go to the event log (EventLog) as
/// {"service":"social", "event":...}. Handlers run on the frame thread. This service has
/// no screen of its own, so the game is covered only when SetGameShown says so.
class SocialService final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Social;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input);
  explicit SocialService(Engine& engine);
  /// The service of the current engine (created on first use).
  static SocialService& Get();

  /// Asks the service to initialise. In the Input phase of the next frame it becomes
  /// initialised, sends "initialize" (once per run) and then calls `onInitComplete`.
  /// `onVisibilityChanged` is kept for SetGameShown. A second call before completion only
  /// replaces the handlers.
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibilityChanged);
  bool IsInitialized() const { return _initialized; }

  /// Sends "activateApp". Before initialisation it logs a warning and sends nothing.
  void ActivateApp();
  /// Sends "appEvent" with `name`, `valueToSum` when given, and `parameters`. Before
  /// initialisation it logs a warning and the event is dropped.
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const std::map<std::string, std::string>& parameters);

  /// The service's screen hides the game (false) or shows it again (true): calls the
  /// visibility handler given to Init, at once. For the simulator and tests.
  void SetGameShown(bool shown);

  void OnPhase(FramePhase phase) override;

 private:
  bool RefuseBeforeInit(const char* operation, const std::string& what) const;

  std::function<void()> _onInitComplete;
  std::function<void(bool)> _onVisibilityChanged;
  bool _initPending = false;
  bool _initialized = false;
};

}  // namespace platform
