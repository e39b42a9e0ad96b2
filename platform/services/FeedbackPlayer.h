#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"
#include "platform/services/Haptics.h"

namespace platform {

class SceneObject;

enum class FeedbackKind {
  ScalePunch = 0,  // the target's scale swells by `punch` and settles back over `duration`
  ColorFlash = 1,  // the target's ColorTarget jumps to `color` and fades back over `duration`
  Haptic = 2,      // `preset` plays at once
};

/// One authored effect of a feedback player. `target` empty means the player's own
/// scene object.
struct FeedbackEffect {
  PLATFORM_RECORD(FeedbackEffect)
  FeedbackKind kind = FeedbackKind::ScalePunch;
  Ref<SceneObject> target;
  /// Seconds of game time a punch or flash takes.
  float duration = 0.2f;
  /// Added to the local scale at the height of the punch.
  Vec3 punch{0.2f, 0.2f, 0.2f};
  Color color = Color::white;
  HapticPreset preset = HapticPreset::LightImpact;
};

/// Plays a list of small effects together. Play() starts every effect at once; playing
/// again while effects run first puts their targets back as they were, so repeated plays
/// never drift. When the player is disabled or destroyed mid-effect, the targets are put
/// back at once. Frame thread only.
class FeedbackPlayer : public Component {
  PLATFORM_OBJECT(FeedbackPlayer)
 public:
  std::vector<FeedbackEffect> effects;

  /// Starts every effect of `effects`, in order.
  void Play();
  /// Whether a punch or flash is still running.
  bool isPlaying() const { return !_running.empty(); }

  void OnDisable() override;

 private:
  struct Running {
    FeedbackKind kind = FeedbackKind::ScalePunch;
    Ref<Transform> transform;
    Ref<Component> colorHolder;
    Vec3 baseScale{1.0f};
    Color baseColor;
    bool done = false;
  };

  SceneObject* TargetOf(const FeedbackEffect& effect) const;
  void Begin(const FeedbackEffect& effect);
  Routine Animate(std::size_t slot, FeedbackEffect effect);
  void Apply(Running& running, const FeedbackEffect& effect, float progress);
  void RestoreAll();

  std::vector<Running> _running;
};

}  // namespace platform
