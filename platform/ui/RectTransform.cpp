/*
 * Places a UI rectangle relative to its parent's rectangle by moving the ordinary transform.
 * Position is read back from the transform, while size is computed from anchors and sizeDelta on
 * each call, so nothing is cached. Rectangles resolve upwards: screenRect needs size, which needs
 * parentRect, which may ask an ancestor's screenRect until a canvas or the top of the hierarchy
 * gives the screen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

PLATFORM_REGISTER_TYPE(RectTransform, "platform::RectTransform") {
  type.Base<Component>()
      .Field("anchorMin", &RectTransform::_anchorMin, reflect::kAuthored)
      .Field("anchorMax", &RectTransform::_anchorMax, reflect::kAuthored)
      .Field("pivot", &RectTransform::_pivot, reflect::kAuthored)
      .Field("sizeDelta", &RectTransform::_sizeDelta, reflect::kAuthored)
      .Field("anchoredPosition", &RectTransform::_anchoredPosition, reflect::kAuthored);
}

void RectTransform::OnCreate() {
  // Moves the transform to match the stored field, using the parent's rectangle as it is at this
  // moment.
  anchoredPosition(_anchoredPosition);
}

Rect RectTransform::parentRect() const {
  for (const Transform* node = transform()->parent(); node; node = node->parent()) {
    if (const auto* rect = node->sceneObject()->GetComponent<RectTransform>()) {
      // A rect transform on the canvas object itself covers the screen.
      if (node->sceneObject()->GetComponent<Canvas>()) return Canvas::ScreenRect();
      return rect->screenRect();
    }
    if (node->sceneObject()->GetComponent<Canvas>()) return Canvas::ScreenRect();
  }
  return Canvas::ScreenRect();
}

Vec2 RectTransform::ReferencePoint() const {
  const Rect parent = parentRect();
  // The pivot picks a point between the two anchors: with anchors (0, 0) and (1, 1), pivot (0.5,
  // 0.5) and a 1000 by 500 parent at the origin, the reference is (500, 250).
  const Vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return Vec2(parent.x, parent.y) + parent.size() * anchor;
}

Vec2 RectTransform::size() const {
  // Equal anchors leave sizeDelta alone as the size; anchors 0 and 1 on a 1000 wide parent with
  // sizeDelta -20 give 980.
  return parentRect().size() * (_anchorMax - _anchorMin) + _sizeDelta;
}

Rect RectTransform::screenRect() const {
  const Vec2 scale(transform()->lossyScale());
  const Vec2 extent = size() * scale;
  const Vec2 pivotPoint(transform()->position());
  const Vec2 corner = pivotPoint - extent * _pivot;
  // A negative scale mirrors the rectangle; keep width and height positive.
  return Rect::FromMinMax(
      std::min(corner.x, corner.x + extent.x), std::min(corner.y, corner.y + extent.y),
      std::max(corner.x, corner.x + extent.x), std::max(corner.y, corner.y + extent.y));
}

Vec2 RectTransform::anchoredPosition() const {
  // Derived from the transform, so it can differ from _anchoredPosition after the transform or
  // parent has moved.
  return Vec2(transform()->position()) - ReferencePoint();
}

void RectTransform::anchoredPosition(const Vec2& value) {
  _anchoredPosition = value;
  const Vec2 point = ReferencePoint() + value;
  transform()->position(Vec3(point, transform()->position().z));
}

template <class F>
void RectTransform::KeepingPosition(F&& change) {
  // Must be read before the change, since anchors and pivot shift the reference point. With a 1000
  // wide parent at x 0, pivot 0.5 and both anchors at 0, an offset of 100 is x 100; raising
  // anchorMax to 1 moves it to 600.
  const Vec2 kept = anchoredPosition();
  change();
  anchoredPosition(kept);
}

void RectTransform::anchorMin(const Vec2& value) {
  KeepingPosition([&] { _anchorMin = value; });
}
void RectTransform::anchorMax(const Vec2& value) {
  KeepingPosition([&] { _anchorMax = value; });
}
void RectTransform::pivot(const Vec2& value) {
  KeepingPosition([&] { _pivot = value; });
}
void RectTransform::sizeDelta(const Vec2& value) {
  KeepingPosition([&] { _sizeDelta = value; });
}
Vec3 RectTransform::localScale() const {
  return transform()->localScale();
}
void RectTransform::localScale(const Vec3& value) {
  transform()->localScale(value);
}

}  // namespace platform
