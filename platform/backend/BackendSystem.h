#pragma once
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/core/EngineSystem.h"

namespace platform {

/// The engine's link to its backend: installs the backend's input as the input system's
/// source (so the Input phase polls it) and has the backend draw at the Render phase,
/// after the particle systems moved. Until another is installed the backend is a
/// HeadlessBackend at 1/60 s a frame.
class BackendSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Present;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Render);
  explicit BackendSystem(Engine& engine);
  /// The current engine's backend system (created on first use).
  static BackendSystem& Get();

  /// Replaces the backend (null: a new default headless one) and attaches it.
  void Use(std::unique_ptr<Backend> backend);
  Backend& backend() { return *_backend; }

  void OnPhase(FramePhase phase) override;

 private:
  Engine& _engine;
  // Shared with the input system's source, so either may die first.
  std::shared_ptr<Backend> _backend;
};

}  // namespace platform
