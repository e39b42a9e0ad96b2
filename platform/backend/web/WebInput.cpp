// The web backend's input: the page's touch, mouse, key and visibility events as the
// engine's fingers, keys and pause.
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>

#include "platform/backend/web/WebBackend.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// Maps the browser's key code to the engine's key, or None without a match. The code names a
// physical position, so KeyQ is the same key on every layout. Letters, digits and function keys
// are offsets from the first key of their range, so KeyCode must keep A to Z, Alpha0 to Alpha9 and
// F1 to F12 consecutive: KeyD gives A + 3.
KeyCode KeyFromCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    // F5 gives 5 and F12 gives 1 * 10 + 2 = 12. The range test below also drops codes that hold no
    // number: for Fn, 'n' - '0' is 62.
    const int number = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (number >= 1 && number <= 12) {
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (number - 1));
    }
  }
  struct Named {
    std::string_view code;
    KeyCode key;
  };
  static constexpr Named kNamed[] = {
      {"Space", KeyCode::Space},
      {"Enter", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl},
      {"AltLeft", KeyCode::LeftAlt},
      {"AltRight", KeyCode::RightAlt},
  };
  for (const Named& named : kNamed) {
    if (named.code == code) return named.key;
  }
  return KeyCode::None;
}

EM_BOOL TouchCallback(int eventType, const EmscriptenTouchEvent* event, void* backend) {
  static_cast<WebBackend*>(backend)->OnTouches(eventType, *event);
  // Taken: the page neither scrolls nor zooms, and sends no mouse events after touches.
  return EM_TRUE;
}

EM_BOOL MouseCallback(int eventType, const EmscriptenMouseEvent* event, void* backend) {
  static_cast<WebBackend*>(backend)->OnMouse(eventType, *event);
  return EM_TRUE;
}

// The result depends on the key alone, so repeats that OnKey ignores are still kept from the
// browser; otherwise a held Space or arrow key could scroll the page.
EM_BOOL KeyCallback(int eventType, const EmscriptenKeyboardEvent* event, void* backend) {
  static_cast<WebBackend*>(backend)->OnKey(eventType, *event);
  // Other keys keep the browser's meaning (reload, developer tools).
  return KeyFromCode(event->code) != KeyCode::None;
}

EM_BOOL VisibilityCallback(int, const EmscriptenVisibilityChangeEvent* event, void* backend) {
  static_cast<WebBackend*>(backend)->OnVisibility(event->hidden);
  return EM_FALSE;
}

}  // namespace

// Emscripten keeps the bare pointer to `backend` and passes it to the callbacks, so the object
// must stay alive at its address until UnregisterPageEvents, which ~WebBackend calls.
void RegisterPageEvents(WebBackend& backend, const std::string& canvas) {
  const char* target = canvas.c_str();
  emscripten_set_touchstart_callback(target, &backend, EM_TRUE, TouchCallback);
  emscripten_set_touchmove_callback(target, &backend, EM_TRUE, TouchCallback);
  emscripten_set_touchend_callback(target, &backend, EM_TRUE, TouchCallback);
  emscripten_set_touchcancel_callback(target, &backend, EM_TRUE, TouchCallback);
  emscripten_set_mousedown_callback(target, &backend, EM_TRUE, MouseCallback);
  // Moves and releases are followed on the whole page, so a drag that leaves the canvas
  // still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &backend, EM_TRUE,
                                    MouseCallback);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &backend, EM_TRUE,
                                  MouseCallback);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &backend, EM_TRUE, KeyCallback);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &backend, EM_TRUE, KeyCallback);
  emscripten_set_visibilitychange_callback(&backend, EM_TRUE, VisibilityCallback);
  // The callback reports changes only, so the state at the start is asked for; a page opened in
  // the background then begins hidden.
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
    backend.OnVisibility(visibility.hidden);
  }
}

// A null callback removes that event's handler from its target, so `canvas` must be the selector
// used at registration. The document and window are shared by the page: this would also cut off a
// second backend.
void UnregisterPageEvents(const std::string& canvas) {
  const char* target = canvas.c_str();
  emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

// Turns one browser event into queued finger events. Touch identifiers are arbitrary numbers, so
// _fingers maps each to a small index that the touch keeps until it ends.
void WebBackend::OnTouches(int eventType, const EmscriptenTouchEvent& event) {
  using Type = InputEvent::Type;
  for (int i = 0; i < event.numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event.touches[i];
    // The list also holds touches that did not change; without this test, moving one finger would
    // queue events for the others.
    if (!touch.isChanged) continue;
    const Vec2 at = ToScreen(touch.targetX, touch.targetY);
    const std::int64_t id = touch.identifier;
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // A negative index means no finger was free: the touch is dropped, and the Find test below
      // skips events of touches that have no index.
      const int index = _fingers.Press(id, InputSystem::kMaxFingers);
      if (index >= 0)
        _pending.push_back({.type = Type::FingerDown, .finger = index, .position = at});
      continue;
    }
    const int index = _fingers.Find(id);
    if (index < 0) continue;
    // An end queues a move first, so the finger reaches its last position before it lifts. A
    // cancel counts as a lift, and the index is released last, free for a later touch.
    _pending.push_back({.type = Type::FingerMove, .finger = index, .position = at});
    if (eventType == EMSCRIPTEN_EVENT_TOUCHEND || eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
      _pending.push_back({.type = Type::FingerUp, .finger = index, .position = at});
      _fingers.Release(id);
    }
  }
}

void WebBackend::OnMouse(int eventType, const EmscriptenMouseEvent& event) {
  using Type = InputEvent::Type;
  // These coordinates count from the element the callback was set on, the canvas for presses and
  // the document for moves and releases, so they agree while the canvas sits at the window's top
  // left.
  const Vec2 at = ToScreen(event.targetX, event.targetY);
  if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    if (event.button != 0) return;
    // Presses in the side bars are ignored: the view spans 0 up to but not including _screenWidth.
    // This is tested first, so such a press does not take the mouse's finger.
    if (at.x < 0 || at.x >= static_cast<float>(_screenWidth) || !_fingers.PressMouse()) return;
    _pending.push_back({.type = Type::FingerDown, .finger = 0, .position = at});
  } else if (eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
    // A release counts only after an accepted press, so a click that began in a side bar gives no
    // stray FingerUp.
    if (event.button != 0 || !_fingers.mouseDown()) return;
    _fingers.ReleaseMouse();
    _pending.push_back({.type = Type::FingerMove, .finger = 0, .position = at});
    _pending.push_back({.type = Type::FingerUp, .finger = 0, .position = at});
  } else {
    _pending.push_back({.type = _fingers.mouseDown() ? Type::FingerMove : Type::MouseMove,
                        .finger = 0,
                        .position = at});
  }
}

void WebBackend::OnKey(int eventType, const EmscriptenKeyboardEvent& event) {
  // A held key sends keydown again and again; dropping the repeats leaves one KeyDown per press.
  if (event.repeat) return;
  const KeyCode key = KeyFromCode(event.code);
  if (key == KeyCode::None) return;
  _pending.push_back({.type = eventType == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown
                                                                    : InputEvent::Type::KeyUp,
                      .key = key});
}

}  // namespace platform
