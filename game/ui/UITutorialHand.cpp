/*
 * Loops a hand animation until a long enough drag ends the hint. Start records the laid-out
 * position and scale, which Update offsets from and Finish restores. A stored preference and a
 * qualifying drag both end in Finish, whose _done flag stops Update and the finger handler.
 */
#include "game/ui/UITutorialHand.h"

#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Finger.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Graphic.h"

PLATFORM_REGISTER_TYPE(UI::UITutorialHand, "UI::UITutorialHand") {
  using UI::UITutorialHand;
  type.Base<platform::Component>()
      .Field("panel", &UITutorialHand::panel)
      .Field("hand", &UITutorialHand::hand)
      .Field("stroke", &UITutorialHand::stroke)
      .Field("strokeSeconds", &UITutorialHand::strokeSeconds)
      .Field("pressScale", &UITutorialHand::pressScale)
      .Field("dragDistance", &UITutorialHand::dragDistance);
}

namespace UI {

void UITutorialHand::Start() {
  if (platform::RectTransform* rect = hand.Get()) {
    _home = rect->anchoredPosition();
    _scale = rect->localScale();
  }
  if (platform::Prefs::GetInt(kDoneKey, 0) == 1) {
    // Already completed in an earlier run: this hides the graphics without writing the preference
    // again or deactivating the panel, and no finger subscription is made.
    Finish(false);
    return;
  }
  Subscribe(platform::Touch::OnFingerUpdate(),
            [this](const platform::Finger& finger) { OnFingerUpdate(finger); });
}

void UITutorialHand::Update() {
  // A stroke length of zero would make the division below meaningless.
  if (_done || strokeSeconds <= 0) return;
  // Unscaled time keeps the hand moving while the game's time scale is zero.
  _clock += platform::Time::unscaledDeltaTime();
  // Out along the stroke with the finger pressed, a pause, then back lifted.
  const float phase = std::fmod(_clock, strokeSeconds) / strokeSeconds;
  // With a 1.6 second stroke the hand travels out until 0.88 s, rests until 1.12 s and returns by
  // 1.6 s.
  const float out = phase < 0.55f ? phase / 0.55f : phase < 0.7f ? 1.0f : 1 - (phase - 0.7f) / 0.3f;
  // Smoothstep easing, slow at both ends: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they
  // are.
  const float eased = out * out * (3 - 2 * out);
  platform::RectTransform* rect = hand.Get();
  if (!rect) return;
  rect->anchoredPosition(_home + stroke * eased);
  rect->localScale(_scale * (phase < 0.7f ? pressScale : 1.0f));
}

void UITutorialHand::OnFingerUpdate(const platform::Finger& finger) {
  if (_done || finger.IsOverGui()) return;
  if (platform::Distance(finger.ScreenPosition(), finger.StartScreenPosition()) >= dragDistance) {
    Finish(true);
  }
}

void UITutorialHand::Finish(bool save) {
  _done = true;
  if (save) platform::Prefs::SetInt(kDoneKey, 1);
  std::vector<platform::Graphic*> graphics;
  sceneObject()->GetComponentsInChildren(graphics, true);
  for (platform::Graphic* graphic : graphics) graphic->enabled(false);
  if (platform::RectTransform* rect = hand.Get()) {
    rect->anchoredPosition(_home);
    rect->localScale(_scale);
  }
  if (save) {
    if (TutorialUIController* shown = panel.Get()) shown->Deactivate();
  }
}

}  // namespace UI
