// The desktop backend's input: SDL's events as the engine's fingers, mouse and keys.
#include <SDL.h>

#include <algorithm>

#include "platform/backend/desktop/ControllerHaptics.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/DevToolLayer.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// Letters, digits and function keys are mapped by their distance from the first of their run, so
// SDLK_c becomes KeyCode::A + 2. This relies on KeyCode listing each run without gaps and in SDL's
// order. A key with no mapping gives None, which Translate drops.
KeyCode KeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

}  // namespace

// In a window 960 high, with the view at its origin and a scale of 2, the window point (100, 160)
// becomes (200, 1600). Points on the bars are not clamped: left of the view x is negative.
Vec2 DesktopBackend::ToView(float windowX, float windowY) const {
  // SDL counts from the top left of the window; the engine from the lower left of the view.
  return Vec2(windowX - static_cast<float>(_view.x),
              static_cast<float>(_windowHeight) - windowY - static_cast<float>(_view.y)) *
         screenScale();
}

// Returns the lowest index that no touch holds, or -1 when none is left. Index 0 also counts as
// taken while the mouse button is down, since the mouse is finger 0.
int DesktopBackend::FreeFinger() const {
  for (int index = 0; index < InputSystem::kMaxFingers; ++index) {
    if (index == 0 && _mouseDown) continue;
    const bool taken = std::any_of(_touches.begin(), _touches.end(),
                                   [index](const auto& touch) { return touch.second == index; });
    if (!taken) return index;
  }
  return -1;
}

void DesktopBackend::Translate(const SDL_Event& event, std::vector<InputEvent>& events) {
  using Type = InputEvent::Type;
  switch (event.type) {
    case SDL_QUIT:
      _quitRequested = true;
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as mouse events; they are taken as fingers below instead.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return;
      }
      const Vec2 at =
          ToView(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      // _mouseDown pairs presses with releases: a release whose press was turned away, such as one
      // on a side bar, produces no finger events.
      if (event.type == SDL_MOUSEBUTTONDOWN && !_mouseDown) {
        // Only the press is tested against the sides of the view. A drag that began inside may run
        // out over the bars and still reports its moves and its release.
        if (at.x < 0 || at.x >= static_cast<float>(_screenWidth)) return;
        _mouseDown = true;
        events.push_back({.type = Type::FingerDown, .finger = 0, .position = at});
      } else if (event.type == SDL_MOUSEBUTTONUP && _mouseDown) {
        _mouseDown = false;
        // The move brings the finger to the release point before it lifts, in case no motion event
        // reported that position.
        events.push_back({.type = Type::FingerMove, .finger = 0, .position = at});
        events.push_back({.type = Type::FingerUp, .finger = 0, .position = at});
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      const Vec2 at =
          ToView(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      events.push_back(
          {.type = _mouseDown ? Type::FingerMove : Type::MouseMove, .finger = 0, .position = at});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touch positions as fractions of the window, so x = 0.5 in a window 540 wide is
      // 270 before ToView.
      const Vec2 at = ToView(event.tfinger.x * static_cast<float>(_windowWidth),
                             event.tfinger.y * static_cast<float>(_windowHeight));
      const auto id = static_cast<std::int64_t>(event.tfinger.fingerId);
      auto found = std::find_if(_touches.begin(), _touches.end(),
                                [id](const auto& touch) { return touch.first == id; });
      if (event.type == SDL_FINGERDOWN) {
        const int index = FreeFinger();
        // A finger that finds no free index is not entered in _touches, so its later motion and
        // release are dropped as well.
        if (found != _touches.end() || index < 0) return;
        _touches.emplace_back(id, index);
        events.push_back({.type = Type::FingerDown, .finger = index, .position = at});
        return;
      }
      if (found == _touches.end()) return;
      events.push_back({.type = Type::FingerMove, .finger = found->second, .position = at});
      if (event.type == SDL_FINGERUP) {
        events.push_back({.type = Type::FingerUp, .finger = found->second, .position = at});
        // Erasing comes last because the events above still read the index through found. It also
        // frees that index for the next finger.
        _touches.erase(found);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key down makes SDL repeat the event; the engine gets one KeyDown for each press.
      if (event.key.repeat) return;
      const KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key == KeyCode::None) return;
      events.push_back(
          {.type = event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp, .key = key});
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // While one controller is open, further ones are ignored. If opening fails the slot stays
      // null, and the next controller added is tried.
      if (!_controller->controller) {
        _controller->controller = SDL_GameControllerOpen(event.cdevice.which);
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // SDL sends a device index when a controller is added but an instance id when it is removed,
      // so the open controller's instance id is looked up for the comparison.
      if (_controller->controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                         _controller->controller)) == event.cdevice.which) {
        SDL_GameControllerClose(_controller->controller);
        _controller->controller = nullptr;
      }
      return;
    default:
      return;
  }
}

void DesktopBackend::PollInput(double unscaledTime, std::vector<InputEvent>& events) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // The dev tool sees each event first, and what it consumes never reaches Translate. That
    // includes SDL_QUIT in principle, but Consume returns false for it.
    if (_devTool && _devTool->Consume(event, devToolView())) continue;
    Translate(event, events);
  }
  // The size is read every frame rather than trusted to events, which some window
  // systems send late or not at all.
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(_window, &width, &height);
  // This runs after the event loop, so events polled in the frame of a resize are still converted
  // with the previous layout.
  if (width != _windowWidth || height != _windowHeight) Relayout();
  if (_script) _script->Poll(unscaledTime, events);
}

}  // namespace platform
