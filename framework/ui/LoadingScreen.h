#pragma once
#include <vector>

#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace UI {

/// A full-screen overlay that starts fully opaque. FadeIn brings it back to opaque and
/// FadeOut makes it transparent, each animating the alpha of every graphic gathered at
/// start over `fadeDuration` seconds; `_fadedIn` tells which of the two was asked last.
class LoadingScreen final : public Managers::Singleton<LoadingScreen> {
  PLATFORM_OBJECT(LoadingScreen)
 public:
  float fadeDuration = 0;

  /// When faded out: animates to opaque and marks the overlay faded in.
  void FadeIn();
  /// When faded in: animates to transparent and marks the overlay faded out.
  void FadeOut();
  bool FadedIn() const { return _fadedIn; }

  /// Gathers the graphics on this object and its active descendants; sets alpha 1.
  void Start() override;

 private:
  void SetAlpha(float alpha);
  void FadeTo(float alpha);
  float CurrentAlpha() const;

  bool _fadedIn = true;
  std::vector<platform::Ref<platform::Graphic>> _graphics;
  platform::tween::Tween _fade;
};

}  // namespace UI
