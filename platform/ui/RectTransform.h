#pragma once
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// The layout of a UI object, beside its Transform. The parent rectangle (of the
/// nearest ancestor with a RectTransform, or the screen under a Canvas) and the
/// anchors give a reference point; the object's pivot sits at the reference point
/// plus the anchored position, and its size is the anchors' span plus sizeDelta. The
/// Transform holds the pivot's place: anchoredPosition reads and writes the
/// Transform's position, so moving, parenting and tweening the Transform moves the
/// element. Changing anchors, pivot or size keeps the anchored position, as an
/// authored layout expects. The authored anchored position is applied at creation.
class RectTransform final : public Component {
  PLATFORM_OBJECT(RectTransform)
 public:
  const Vec2& anchorMin() const { return _anchorMin; }
  void anchorMin(const Vec2& value);
  const Vec2& anchorMax() const { return _anchorMax; }
  void anchorMax(const Vec2& value);
  const Vec2& pivot() const { return _pivot; }
  void pivot(const Vec2& value);
  const Vec2& sizeDelta() const { return _sizeDelta; }
  void sizeDelta(const Vec2& value);
  /// The pivot's offset from the anchor reference point, in pixels.
  Vec2 anchoredPosition() const;
  void anchoredPosition(const Vec2& value);
  Vec3 localScale() const;
  void localScale(const Vec3& value);

  /// The element's rectangle size before scaling.
  Vec2 size() const;
  /// The rectangle on the screen, scaled about the pivot by the world scale.
  Rect screenRect() const;
  /// The parent's screen rectangle (the screen when there is no parent rectangle).
  Rect parentRect() const;

  void OnCreate() override;

 private:
  /// Runs `change` keeping the anchored position.
  template <class F>
  void KeepingPosition(F&& change);
  Vec2 ReferencePoint() const;

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _sizeDelta{100.0f};
  Vec2 _anchoredPosition{0.0f};
};

}  // namespace platform
