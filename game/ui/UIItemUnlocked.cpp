/*
 * Plays an unlock popup from start to end through two chained scale tweens. OnCreate records the
 * authored scale, and Popup fills in the content, grows the object from zero to that scale and
 * leaves the hold, the shrinking and the destruction to callbacks.
 */
#include "game/ui/UIItemUnlocked.h"

#include "platform/core/SceneObject.h"
#include "platform/services/Audio.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(UI::UIItemUnlocked, "UI::UIItemUnlocked") {
  using UI::UIItemUnlocked;
  type.Base<platform::Component>()
      .Field("enterDuration", &UIItemUnlocked::enterDuration)
      .Field("enterEase", &UIItemUnlocked::enterEase)
      .Field("visibleDuration", &UIItemUnlocked::visibleDuration)
      .Field("exitDuration", &UIItemUnlocked::exitDuration)
      .Field("exitEase", &UIItemUnlocked::exitEase)
      .Field("label", &UIItemUnlocked::label)
      .Field("icon", &UIItemUnlocked::icon)
      .Field("_initialScale", &UIItemUnlocked::_initialScale, platform::reflect::kPrivate);
}

namespace UI {

void UIItemUnlocked::OnCreate() {
  // Has to be read before Popup sets the scale to zero, or the popup would grow to the wrong size.
  _initialScale = transform()->localScale();
}

void UIItemUnlocked::Popup(const Game::PegData& data) {
  if (platform::Text* text = label.Get()) text->text = data.unlockedLabel;
  platform::Audio::Play("unlock");
  if (platform::Image* image = icon.Get()) image->sprite = data.icon;
  platform::Transform* own = transform();
  own->localScale(platform::Vec3(0.0f));
  // The callbacks capture references and copied timings instead of this, because the component may
  // be gone by the time they run.
  const platform::Ref<platform::Transform> target = own;
  const platform::Ref<platform::SceneObject> self = sceneObject();
  const float exitDelay = visibleDuration;
  const float exitSeconds = exitDuration;
  const platform::tween::Ease exitCurve = exitEase;
  platform::tween::ScaleLocal(own, _initialScale, enterDuration)
      .SetEase(enterEase)
      .OnComplete([target, self, exitDelay, exitSeconds, exitCurve] {
        if (!target) return;
        // The delay starts once the entry has completed, so the defaults add up to 0.5 + 1.5 + 0.5
        // = 2.5 seconds before the object is destroyed.
        platform::tween::ScaleLocal(target.Get(), platform::Vec3(0.0f), exitSeconds)
            .SetEase(exitCurve)
            .SetDelay(exitDelay)
            .OnComplete([self] {
              if (self) platform::Object::Destroy(self.Get());
            });
      });
  platform::Haptics::Play(platform::HapticPreset::Success);
}

}  // namespace UI
