#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/DrawList.h"
#include "platform/backend/FingerSlots.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/PortraitView.h"
#include "platform/input/InputSource.h"

namespace platform {

namespace gl {
class FrameTargets;
class SceneRenderer;
class UiRenderer;
class ImageEffects;
class CanvasPresenter;
}  // namespace gl

/// How the web backend takes over its page.
struct WebSettings {
  /// CSS selector of the canvas the page made for the game.
  std::string canvas = "#canvas";
  /// The width the engine is told the screen has, as on the desktop: content is laid out
  /// for a phone's 1080 pixels across, the height follows the view's shape.
  int screenWidth = 1080;
  /// Canvas pixels per CSS pixel; 0 takes the device's pixel ratio (the sharpest picture).
  /// Below it the picture is drawn at fewer pixels and scaled up by the page: cheaper on a
  /// slow GPU or a software rasteriser.
  double pixelRatio = 0;
  /// The UI font, preloaded into the page's file system.
  std::string fontFile = "/fonts/LiberationSans-Regular.ttf";
};

/// The browser backend: a WebGL2 canvas that fills the page in portrait (the game view
/// at most 9:16 wide and centred, as on the desktop), drawn at the device's pixels (CSS
/// size times the device pixel ratio) and refitted whenever the page's size or
/// orientation changes. Touches take the lowest free finger index, the mouse's left
/// button is finger 0, keys reach the key input; haptic presets vibrate where the browser
/// can (logged otherwise). While the page is hidden, hidden() is true and the app runs no
/// frames; the first frame after it shows again advances one nominal frame, not the time
/// away. The page's events arrive between frames and are handed over in PollInput.
/// Frame thread (the page's one thread); one at a time.
class WebBackend final : public Backend {
 public:
  /// Makes the WebGL2 context on the canvas and builds the renderer; null (with `error`
  /// saying why) when the browser has no WebGL2 or a program does not compile.
  static std::unique_ptr<WebBackend> Open(const WebSettings& settings, std::string& error);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void Attach(Engine& engine) override;
  void PollInput(double unscaledTime, std::vector<InputEvent>& events) override;
  float NextFrameDelta() override;
  void Present() override;
  bool QuitRequested() const override { return false; }

  /// Frames advance by `seconds` each (repeatable runs); 0 returns to real time.
  void UseFixedDelta(float seconds) { _fixedDelta = seconds; }
  /// Whether the page is hidden (in the background): the app pauses.
  bool hidden() const { return _hidden; }

  /// Page event handlers (called from emscripten's callbacks; not for other callers).
  void OnTouches(int eventType, const struct EmscriptenTouchEvent& event);
  void OnMouse(int eventType, const struct EmscriptenMouseEvent& event);
  void OnKey(int eventType, const struct EmscriptenKeyboardEvent& event);
  void OnVisibility(bool hidden);

 private:
  WebBackend() = default;
  bool Init(const WebSettings& settings, std::string& error);
  /// Fits the drawing buffer to the canvas's CSS size times the pixel ratio.
  void Refit();
  /// Page CSS pixels (from the canvas's top left) to engine screen pixels.
  Vec2 ToScreen(double cssX, double cssY) const;
  float screenScale() const {
    return static_cast<float>(_screenWidth) / static_cast<float>(_view.width);
  }

  std::string _canvas;
  double _fixedPixelRatio = 0;
  int _context = 0;
  Engine* _engine = nullptr;
  ViewRect _view;
  int _bufferWidth = 0;
  int _bufferHeight = 0;
  double _pixelRatio = 1;
  int _screenWidth = 1080;
  int _screenHeight = 1920;
  std::unique_ptr<gl::FrameTargets> _targets;
  std::unique_ptr<gl::SceneRenderer> _scene;
  std::unique_ptr<gl::UiRenderer> _ui;
  std::unique_ptr<gl::ImageEffects> _effects;
  std::unique_ptr<gl::CanvasPresenter> _presenter;
  FrameBuilder _builder;
  DrawList _list;
  FingerSlots _fingers;
  // What the page reported since the last frame, handed over in PollInput.
  std::vector<InputEvent> _pending;
  float _fixedDelta = 0;
  double _lastFrameMs = 0;
  bool _hidden = false;
};

/// Connects the page's events on `canvas` (touch, mouse down) and on the page (mouse
/// moves and releases, keys, visibility) to `backend`; the last one reports the page's
/// visibility at once.
void RegisterPageEvents(WebBackend& backend, const std::string& canvas);
void UnregisterPageEvents(const std::string& canvas);

}  // namespace platform
