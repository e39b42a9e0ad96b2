#pragma once
#include <vector>

#include "framework/helpers/BaseTrigger.h"
#include "platform/render/ParticleSystem.h"

namespace Helpers {

/// Plays, or emits a burst from, every particle system on its own scene object each
/// time its named event is raised.
class ParticleTrigger final : public ActionTriggers::BaseTrigger {
  PLATFORM_OBJECT(ParticleTrigger)
 public:
  enum class Mode { Play = 0, Emit = 1 };

  Mode mode = Mode::Play;
  /// The particle systems on this scene object (not its children), gathered at creation.
  std::vector<platform::Ref<platform::ParticleSystem>> particles;
  /// Particles each system emits at once in Emit mode.
  int emitCount = 1;

  void OnCreate() override;

 protected:
  void Trigger() override;
};

}  // namespace Helpers
