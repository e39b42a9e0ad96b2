#pragma once
#include "game/gameplay/PegData.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Graphic.h"

namespace UI {

/// A short-lived popup announcing a newly breakable kind of peg: shows the kind's label
/// and icon, pops in, holds, shrinks away and destroys itself, with a success pulse at
/// the start. One copy per announcement.
class UIItemUnlocked final : public platform::Component {
  PLATFORM_OBJECT(UIItemUnlocked)
 public:
  float enterDuration = 0.5f;
  platform::tween::Ease enterEase = platform::tween::Ease::OutBounce;
  float visibleDuration = 1.5f;
  float exitDuration = 0.5f;
  platform::tween::Ease exitEase = platform::tween::Ease::OutSine;
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Image> icon;

  /// Shows the announcement of `data` and starts the popup's timeline.
  void Popup(const Game::PegData& data);

  void OnCreate() override;

 private:
  platform::Vec3 _initialScale{1.0f};
};

}  // namespace UI
