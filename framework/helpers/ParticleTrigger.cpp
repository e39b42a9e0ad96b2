/*
 * Gathers the particle systems beside it once, at creation, and on each Trigger() walks that list,
 * playing or emitting according to `mode`, which is read afresh each time.
 */
#include "framework/helpers/ParticleTrigger.h"

#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Helpers::ParticleTrigger, "Helpers::ParticleTrigger") {
  using Helpers::ParticleTrigger;
  type.Base<ActionTriggers::BaseTrigger>()
      .Field("mode", &ParticleTrigger::mode)
      .Field("particles", &ParticleTrigger::particles)
      .Field("emitCount", &ParticleTrigger::emitCount);
}

namespace Helpers {

void ParticleTrigger::OnCreate() {
  std::vector<platform::ParticleSystem*> found;
  sceneObject()->GetComponents(found);
  // Replaces the whole list, so entries put in `particles` before creation do not survive.
  particles.assign(found.begin(), found.end());
}

void ParticleTrigger::Trigger() {
  for (const platform::Ref<platform::ParticleSystem>& entry : particles) {
    platform::ParticleSystem* system = entry.Get();
    // An empty reference is passed over, so the remaining systems still run.
    if (!system) continue;
    if (mode == Mode::Emit) {
      system->Emit(emitCount);
    } else {
      system->Play();
    }
  }
}

}  // namespace Helpers

PLATFORM_REGISTER_ENUM(Helpers::ParticleTrigger::Mode, "Helpers::ParticleTrigger::Mode",
                       {"Play", Helpers::ParticleTrigger::Mode::Play},
                       {"Emit", Helpers::ParticleTrigger::Mode::Emit});
