#pragma once
#include "framework/ui/TutorialUIController.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Finger;
}

namespace UI {

/// The first field's tutorial hint: while its panel shows, `hand` slides from where it is
/// laid out by `stroke` (screen pixels) and back, pressing on the way out, the drag the
/// player should make. The first finger that moves `dragDistance` from where it went down
/// ends it for good: the preference "tutorial_done" becomes 1, the panel hides, and from
/// then on (this run and later ones) every graphic on this object and below (the hand and
/// any caption) stays off, even when the panel shows again. Subscriptions end with the component.
class UITutorialHand final : public platform::Component {
  PLATFORM_OBJECT(UITutorialHand)
 public:
  static constexpr const char* kDoneKey = "tutorial_done";

  platform::Ref<TutorialUIController> panel;
  platform::Ref<platform::RectTransform> hand;
  platform::Vec2 stroke{0.0f, 320.0f};
  float strokeSeconds = 1.6f;
  float pressScale = 0.85f;
  float dragDistance = 80;

  bool done() const { return _done; }

  void Start() override;
  void Update() override;

 private:
  void OnFingerUpdate(const platform::Finger& finger);
  void Finish(bool save);

  platform::Vec2 _home{0.0f};
  platform::Vec3 _scale{1.0f};
  float _clock = 0;
  bool _done = false;
};

}  // namespace UI
