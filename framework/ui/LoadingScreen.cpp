/*
 * Fades a group of graphics together by writing one alpha to all of them. FadeIn and FadeOut flip
 * _fadedIn first and then call FadeTo, which replaces the running fade.
 */
#include "framework/ui/LoadingScreen.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(UI::LoadingScreen, "UI::LoadingScreen") {
  using UI::LoadingScreen;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("fadeDuration", &LoadingScreen::fadeDuration, kPublicAuthored)
      .Field("_fadedIn", &LoadingScreen::_fadedIn, kPrivate)
      .Field("_graphics", &LoadingScreen::_graphics, kPrivate)
      .Operation("FadeIn", &LoadingScreen::FadeIn)
      .Operation("FadeOut", &LoadingScreen::FadeOut);
}

namespace UI {

void LoadingScreen::Start() {
  std::vector<platform::Graphic*> found;
  sceneObject()->GetComponentsInChildren(found, false);
  _graphics.assign(found.begin(), found.end());
  SetAlpha(1);
}

void LoadingScreen::FadeIn() {
  // The flag starts out true, so FadeIn has no effect until a FadeOut has been asked.
  if (_fadedIn) return;
  _fadedIn = true;
  FadeTo(1);
}

void LoadingScreen::FadeOut() {
  if (!_fadedIn) return;
  _fadedIn = false;
  FadeTo(0);
}

void LoadingScreen::FadeTo(float alpha) {
  // A fade still running in the other direction would fight this one.
  _fade.Kill();
  if (fadeDuration <= 0) {
    SetAlpha(alpha);
    return;
  }
  // The fade starts from the present alpha, so one interrupted at 0.4 continues from 0.4 without a
  // jump.
  _fade =
      platform::tween::Value([this] { return CurrentAlpha(); },
                             [this](float value) { SetAlpha(value); }, alpha, fadeDuration, this)
          .SetEase(platform::tween::Ease::Linear);
}

float LoadingScreen::CurrentAlpha() const {
  // The first live graphic can speak for the group because SetAlpha gives all of them the same
  // value.
  for (const auto& graphic : _graphics) {
    if (graphic) return graphic->color.a;
  }
  // With no graphic left, this answers the end being left: the flag is already flipped, so a fade
  // to 1 starts at 0.
  return _fadedIn ? 0.0f : 1.0f;
}

void LoadingScreen::SetAlpha(float alpha) {
  for (const auto& graphic : _graphics) {
    if (graphic) graphic->color.a = alpha;
  }
}

}  // namespace UI
