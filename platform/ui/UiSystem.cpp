#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeCast.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Canvas, "platform::Canvas") {
  type.Base<Component>().Field("sortingOrder", &Canvas::sortingOrder);
}

Rect Canvas::ScreenRect() {
  return Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::OnEnable() {
  UiSystem::Get().Register(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* system = UiSystem::Find()) system->Unregister(*this);
}

// The input system is made first, so its Input phase (fingers) runs before ours.
UiSystem::UiSystem(Engine& engine) : _input(engine.GetSystem<InputSystem>()) {
  _input.SetOverUiTest([this](Vec2 point) { return IsPointerOverUi(point); });
  _laidOutWidth = _input.screenWidth();
  _laidOutHeight = _input.screenHeight();
}

UiSystem& UiSystem::Get() {
  return Engine::Current().GetSystem<UiSystem>();
}

UiSystem* UiSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindSystem<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas& canvas) {
  _canvases.push_back(&canvas);
}
void UiSystem::Unregister(Canvas& canvas) {
  std::erase(_canvases, &canvas);
}

namespace {

void CollectHits(const SceneObject& object, Vec2 point, Graphic*& top) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    // Not a dynamic_cast: the joystick asks on every move of its finger.
    auto* graphic = TypeCast<Graphic>(component.get());
    if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
    const RectTransform* rect = graphic->rectTransform();
    if (rect && rect->screenRect().Contains(point)) top = graphic;
  }
  for (const Transform* child : object.transform()->children()) {
    CollectHits(*child->sceneObject(), point, top);
  }
}

}  // namespace

Graphic* UiSystem::Raycast(Vec2 point) const {
  // A stable insertion sort into kept storage: there are few canvases, and a library
  // stable sort takes a buffer from the heap on every call.
  std::vector<Canvas*>& ordered = _raycastOrder;
  ordered.assign(_canvases.begin(), _canvases.end());
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    Canvas* const moving = ordered[i];
    std::size_t place = i;
    for (; place > 0 && moving->sortingOrder < ordered[place - 1]->sortingOrder; --place) {
      ordered[place] = ordered[place - 1];
    }
    ordered[place] = moving;
  }
  Graphic* top = nullptr;
  for (const Canvas* canvas : ordered) {
    // A canvas nested in another is walked with its parent; start only at the roots.
    const Transform* parent = canvas->transform()->parent();
    if (parent && parent->sceneObject()->GetComponentInParent<Canvas>()) continue;
    Graphic* hit = nullptr;
    CollectHits(*canvas->sceneObject(), point, hit);
    if (hit) top = hit;
  }
  return top;
}

bool UiSystem::IsPressed(const Button& button) const {
  return std::any_of(_pressed.begin(), _pressed.end(),
                     [&](const Ref<Button>& pressed) { return pressed.Get() == &button; });
}

Button* UiSystem::ButtonAt(Vec2 point) const {
  Graphic* hit = Raycast(point);
  return hit ? hit->sceneObject()->GetComponentInParent<Button>() : nullptr;
}

namespace {

void CollectRects(const SceneObject& object,
                  std::vector<std::pair<Ref<RectTransform>, Vec2>>& out) {
  if (auto* rect = object.GetComponent<RectTransform>()) {
    out.emplace_back(rect, rect->anchoredPosition());
  }
  for (const Transform* child : object.transform()->children()) {
    CollectRects(*child->sceneObject(), out);
  }
}

}  // namespace

void UiSystem::Reanchor() {
  const int width = _input.screenWidth();
  const int height = _input.screenHeight();
  // Anchored positions are read against the size the layout was made for, then put back
  // against the new one, parents before children (a child's reference is its parent's
  // new rectangle).
  std::vector<std::pair<Ref<RectTransform>, Vec2>> anchored;
  _input.SetResolution(_laidOutWidth, _laidOutHeight);
  for (const Canvas* canvas : _canvases) {
    const Transform* parent = canvas->transform()->parent();
    if (parent && parent->sceneObject()->GetComponentInParent<Canvas>()) continue;
    CollectRects(*canvas->sceneObject(), anchored);
  }
  _input.SetResolution(width, height);
  for (const auto& [rect, position] : anchored) {
    if (RectTransform* live = rect.Get()) live->anchoredPosition(position);
  }
  _laidOutWidth = width;
  _laidOutHeight = height;
}

void UiSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  if (_input.screenWidth() != _laidOutWidth || _input.screenHeight() != _laidOutHeight) {
    Reanchor();
  }
  for (const Finger* finger : _input.fingersWithLifted()) {
    Ref<Button>& pressed = _pressed[static_cast<std::size_t>(finger->Index())];
    if (finger->Down()) pressed = ButtonAt(finger->ScreenPosition());
    if (!finger->Up()) continue;
    Button* released = ButtonAt(finger->ScreenPosition());
    Button* target = pressed.Get();
    pressed.Reset();
    if (target && target == released) target->Press();
  }
}

}  // namespace platform
