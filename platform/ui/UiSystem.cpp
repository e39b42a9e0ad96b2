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
  _graphicsStart.clear();
}
void UiSystem::Unregister(Canvas& canvas) {
  std::erase(_canvases, &canvas);
  _graphicsStart.clear();
}

namespace {

void CollectGraphics(const SceneObject& object, std::vector<Graphic*>& out) {
  // A graphic under an inactive object is not live; it is listed when it becomes live.
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    // Not a dynamic_cast: the joystick asks on every move of its finger.
    if (auto* graphic = TypeCast<Graphic>(component.get())) out.push_back(graphic);
  }
  for (const Transform* child : object.transform()->children()) {
    CollectGraphics(*child->sceneObject(), out);
  }
}

}  // namespace

void UiSystem::RefreshGraphics() const {
  const std::uint64_t hierarchy = Transform::hierarchyVersion();
  const std::uint64_t population = Graphic::populationVersion();
  if (hierarchy == _listedHierarchy && population == _listedPopulation &&
      _graphicsStart.size() == _canvases.size() + 1) {
    return;
  }
  _graphics.clear();
  _graphicsStart.clear();
  for (const Canvas* canvas : _canvases) {
    _graphicsStart.push_back(_graphics.size());
    CollectGraphics(*canvas->sceneObject(), _graphics);
  }
  _graphicsStart.push_back(_graphics.size());
  _listedHierarchy = hierarchy;
  _listedPopulation = population;
}

Graphic* UiSystem::Raycast(Vec2 point) const {
  RefreshGraphics();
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
  // The topmost is the last hit of the last canvas with one: both are searched backwards.
  for (auto canvas = ordered.rbegin(); canvas != ordered.rend(); ++canvas) {
    // A canvas nested in another is walked with its parent; start only at the roots.
    const Transform* parent = (*canvas)->transform()->parent();
    if (parent && parent->sceneObject()->GetComponentInParent<Canvas>()) continue;
    const std::size_t index = static_cast<std::size_t>(
        std::find(_canvases.begin(), _canvases.end(), *canvas) - _canvases.begin());
    for (std::size_t i = _graphicsStart[index + 1]; i > _graphicsStart[index]; --i) {
      Graphic* graphic = _graphics[i - 1];
      if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
      const RectTransform* rect = graphic->rectTransform();
      if (rect && rect->screenRect().Contains(point)) return graphic;
    }
  }
  return nullptr;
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
