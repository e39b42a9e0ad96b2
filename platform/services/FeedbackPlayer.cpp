/*
 * Runs short scale, colour and haptic effects on scene objects. Play first undoes what is still
 * running, then Begin fires a haptic at once or records the target's base value in _running and
 * starts an Animate routine. Each routine writes its progress through Apply once a frame. Routines
 * find their entry by index, so entries are never removed singly: the list empties when all are
 * done or in RestoreAll.
 */
#include "platform/services/FeedbackPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/services/ColorTarget.h"

PLATFORM_REGISTER_TYPE(platform::FeedbackEffect, "platform::FeedbackEffect") {
  using platform::FeedbackEffect;
  type.Field("kind", &FeedbackEffect::kind)
      .Field("target", &FeedbackEffect::target)
      .Field("duration", &FeedbackEffect::duration)
      .Field("punch", &FeedbackEffect::punch)
      .Field("color", &FeedbackEffect::color)
      .Field("preset", &FeedbackEffect::preset);
}

PLATFORM_REGISTER_TYPE(platform::FeedbackPlayer, "platform::FeedbackPlayer") {
  type.Base<platform::Component>()
      .Field("effects", &platform::FeedbackPlayer::effects, platform::reflect::kPublicAuthored)
      .Operation("Play", &platform::FeedbackPlayer::Play);
}

namespace platform {

namespace {

// A cross-cast, since ColorTarget does not derive from Component; a null holder gives null.
ColorTarget* ColorTargetOf(Component* holder) {
  return dynamic_cast<ColorTarget*>(holder);
}

}  // namespace

SceneObject* FeedbackPlayer::TargetOf(const FeedbackEffect& effect) const {
  return effect.target ? effect.target.Get() : sceneObject();
}

void FeedbackPlayer::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("FeedbackPlayer.Play: " + sceneObject()->name() +
                 " is not active; nothing played");
    return;
  }
  // Must precede Begin, which reads the base values: replaying at the height of a punch from scale
  // 1 would otherwise record 1.2 as the base and settle there.
  RestoreAll();
  for (const FeedbackEffect& effect : effects) Begin(effect);
}

void FeedbackPlayer::Begin(const FeedbackEffect& effect) {
  if (effect.kind == FeedbackKind::Haptic) {
    Haptics::Play(effect.preset);
    return;
  }
  SceneObject* target = TargetOf(effect);
  if (!target) return;
  Running running{effect.kind};
  if (effect.kind == FeedbackKind::ScalePunch) {
    running.transform = target->transform();
    running.baseScale = target->transform()->localScale();
  } else {
    ColorTarget* colorTarget = target->GetComponent<ColorTarget>();
    if (!colorTarget) {
      Log::Warning("FeedbackPlayer.Play: " + target->name() +
                   " has no colour target; colour flash skipped");
      return;
    }
    running.colorHolder = dynamic_cast<Component*>(colorTarget);
    running.baseColor = colorTarget->GetColor();
  }
  // Written as a negation so that NaN is refused along with zero and negative durations.
  if (!(effect.duration > 0)) return;
  _running.push_back(running);
  StartRoutine(Animate(_running.size() - 1, effect));
}

// Takes an index because a later push_back may move the entries, and a copy of the effect because
// the routine outlives the call and `effects` may change meanwhile.
Routine FeedbackPlayer::Animate(std::size_t slot, FeedbackEffect effect) {
  float elapsed = 0;
  while (elapsed < effect.duration) {
    Apply(_running[slot], effect, elapsed / effect.duration);
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
  // Frames rarely land on the end. With a duration of 0.2 and frames of 0.15 s, the loop applies
  // progress 0 and 0.75, leaves at 0.3, and this call finishes the effect.
  Apply(_running[slot], effect, 1.0f);
  _running[slot].done = true;
  // Erasing one finished entry would shift the slots of routines still running.
  if (std::all_of(_running.begin(), _running.end(), [](const Running& r) { return r.done; })) {
    _running.clear();
  }
}

void FeedbackPlayer::Apply(Running& running, const FeedbackEffect& effect, float progress) {
  if (running.kind == FeedbackKind::ScalePunch) {
    if (Transform* transform = running.transform.Get()) {
      // Half a sine wave: 0 at the start, 1 halfway, about 0 at the end. A base of 1 with a punch
      // of 0.2 gives about 1.14 at progress 0.25 and 1.2 at 0.5.
      const float swell = std::sin(std::numbers::pi_v<float> * progress);
      transform->localScale(running.baseScale + effect.punch * swell);
    }
    return;
  }
  if (ColorTarget* target = ColorTargetOf(running.colorHolder.Get())) {
    // The end sets the recorded colour itself, free of rounding from the blend.
    target->SetColor(progress >= 1.0f ? running.baseColor
                                      : Lerp(effect.color, running.baseColor, progress));
  }
}

void FeedbackPlayer::RestoreAll() {
  // Routines stop before the list is cleared, as a live one would index a missing entry.
  StopAllRoutines();
  for (Running& running : _running) {
    // A finished effect has already settled, and its target may have been changed since.
    if (running.done) continue;
    if (Transform* transform = running.transform.Get()) transform->localScale(running.baseScale);
    if (ColorTarget* target = ColorTargetOf(running.colorHolder.Get())) {
      target->SetColor(running.baseColor);
    }
  }
  _running.clear();
}

void FeedbackPlayer::OnDisable() {
  RestoreAll();
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::FeedbackKind, "platform::FeedbackKind",
                       {"ScalePunch", platform::FeedbackKind::ScalePunch},
                       {"ColorFlash", platform::FeedbackKind::ColorFlash},
                       {"Haptic", platform::FeedbackKind::Haptic});

// Repeats the names in ToString; a new preset needs an entry in both, and a pattern in PatternOf.
PLATFORM_REGISTER_ENUM(platform::HapticPreset, "platform::HapticPreset",
                       {"Selection", platform::HapticPreset::Selection},
                       {"Success", platform::HapticPreset::Success},
                       {"Warning", platform::HapticPreset::Warning},
                       {"Failure", platform::HapticPreset::Failure},
                       {"LightImpact", platform::HapticPreset::LightImpact},
                       {"MediumImpact", platform::HapticPreset::MediumImpact},
                       {"HeavyImpact", platform::HapticPreset::HeavyImpact},
                       {"RigidImpact", platform::HapticPreset::RigidImpact},
                       {"SoftImpact", platform::HapticPreset::SoftImpact},
                       {"None", platform::HapticPreset::None});
