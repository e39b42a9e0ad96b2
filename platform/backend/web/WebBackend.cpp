/*
 * Runs the engine's frames on a WebGL2 canvas. Page events gather in _pending between frames;
 * PollInput refits the canvas and hands them over, NextFrameDelta gives the time step, and Present
 * draws scene, effects and UI off screen and then shows the result. Three units meet here: CSS
 * pixels from the page, canvas pixels for drawing and the engine's screen pixels, joined by
 * _pixelRatio and screenScale(). Present does nothing until Attach has supplied the engine.
 */
#include "platform/backend/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/backend/RenderQuality.h"
#include "platform/backend/gl/FrameTargets.h"
#include "platform/backend/gl/ImageEffects.h"
#include "platform/backend/gl/SceneRenderer.h"
#include "platform/backend/gl/UiRenderer.h"
#include "platform/backend/web/CanvasPresenter.h"
#include "platform/backend/web/WebHaptics.h"
#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Haptics.h"

namespace platform {

std::unique_ptr<WebBackend> WebBackend::Open(const WebSettings& settings, std::string& error) {
  // The constructor is private, so std::make_unique cannot reach it. If Init fails, the destructor
  // releases whatever was already made.
  std::unique_ptr<WebBackend> backend(new WebBackend());
  if (!backend->Init(settings, error)) return nullptr;
  return backend;
}

bool WebBackend::Init(const WebSettings& settings, std::string& error) {
  _canvas = settings.canvas;
  _fixedPixelRatio = settings.pixelRatio;
  _screenWidth = settings.screenWidth;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The scene is drawn off screen; the canvas only receives the finished picture.
  attributes.alpha = false;
  attributes.depth = false;
  attributes.stencil = false;
  attributes.antialias = false;
  _context = emscripten_webgl_create_context(_canvas.c_str(), &attributes);
  if (_context <= 0) {
    error = "this browser cannot make a WebGL2 context on " + _canvas;
    return false;
  }
  emscripten_webgl_make_context_current(_context);
  _targets = std::make_unique<gl::FrameTargets>();
  _scene = std::make_unique<gl::SceneRenderer>();
  _ui = std::make_unique<gl::UiRenderer>();
  _effects = std::make_unique<gl::ImageEffects>();
  _presenter = std::make_unique<gl::CanvasPresenter>();
  if (!_scene->Init(gl::Dialect::Es300, error) ||
      !_ui->Init(gl::Dialect::Es300, settings.fontFile, error) ||
      !_effects->Init(gl::Dialect::Es300, error) || !_presenter->Init(error)) {
    return false;
  }
  // Registered only once all the renderers are built, so a backend that fails to open gets no page
  // events.
  RegisterPageEvents(*this, _canvas);
  Refit();
  return true;
}

WebBackend::~WebBackend() {
  // The callbacks go first because they hold a pointer to this object; the owners of GL objects
  // follow while their context still exists.
  UnregisterPageEvents(_canvas);
  _presenter.reset();
  _effects.reset();
  _ui.reset();
  _scene.reset();
  _targets.reset();
  if (_context > 0) emscripten_webgl_destroy_context(_context);
}

void WebBackend::Attach(Engine& engine) {
  _engine = &engine;
  GraphicsDevice::convention(ClipConvention::OpenGL);
  // The Refit in Init ran before an engine was known and could only store the height, so it is
  // passed on here.
  Screen::SetResolution(_screenWidth, _screenHeight);
  Haptics::Use(std::make_shared<WebHaptics>());
}

void WebBackend::Refit() {
  double cssWidth = 0;
  double cssHeight = 0;
  emscripten_get_element_css_size(_canvas.c_str(), &cssWidth, &cssHeight);
  _pixelRatio = _fixedPixelRatio > 0 ? _fixedPixelRatio : emscripten_get_device_pixel_ratio();
  // At least 1, so a collapsed canvas still gets a buffer; 400.5 CSS pixels at ratio 2 give 801.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
  if (width == _bufferWidth && height == _bufferHeight) return;
  _bufferWidth = width;
  _bufferHeight = height;
  emscripten_set_canvas_element_size(_canvas.c_str(), width, height);
  _view = PortraitView(width, height);
  // A view of 540 x 960 with a screen width of 1080 has a scale of 2, so the height becomes 1920.
  _screenHeight = static_cast<int>(std::lround(_view.height * screenScale()));
  if (_engine) Screen::SetResolution(_screenWidth, _screenHeight);
}

// With a 1920 x 960 buffer at ratio 1, a 540 x 960 view at (690, 0) and a screen width of 1080,
// the page's (960, 240) is (270, 720) in the view and (540, 1440) on the screen. Nothing is
// clamped: points left of the view get a negative x.
Vec2 WebBackend::ToScreen(double cssX, double cssY) const {
  // The page counts from the top left of the canvas; the engine from the lower left of
  // the view.
  const auto x = static_cast<float>(cssX * _pixelRatio);
  const auto y = static_cast<float>(cssY * _pixelRatio);
  return Vec2(x - static_cast<float>(_view.x),
              static_cast<float>(_bufferHeight) - y - static_cast<float>(_view.y)) *
         screenScale();
}

void WebBackend::PollInput(double /*unscaledTime*/, std::vector<InputEvent>& events) {
  // The size is read every frame: resize and orientation events are not sent for every
  // way a canvas can change size (a phone's toolbar sliding away, zoom).
  Refit();
  events.insert(events.end(), _pending.begin(), _pending.end());
  _pending.clear();
}

float WebBackend::NextFrameDelta() {
  if (_fixedDelta > 0) return _fixedDelta;
  const double now = emscripten_get_now();
  // Zero marks a stopped clock, so the first frame counts as 1/60 s instead of the time since the
  // page loaded.
  const float delta =
      _lastFrameMs == 0 ? 1.0f / 60.0f : static_cast<float>((now - _lastFrameMs) / 1000.0);
  _lastFrameMs = now;
  return delta;
}

void WebBackend::OnVisibility(bool hidden) {
  _hidden = hidden;
  // The time away is not a frame: the next one starts the clock again.
  if (!hidden) _lastFrameMs = 0;
}

void WebBackend::Present() {
  if (!_engine) return;
  // The viewport is divided in place further down, so it needs a fresh Build each frame; at scale
  // 2 a width of 1080 becomes 540.
  _builder.Build(*_engine, _list);
  _targets->Ensure(_view.width, _view.height,
                   RenderQualityFor(_engine->GetSystem<RenderSystem>().qualityLevel));
  // The camera's rectangle is in screen pixels; the targets are in canvas pixels.
  _list.viewport /= screenScale();
  _scene->Draw(_list, *_targets);
  _targets->Resolve();
  _effects->Draw(_list, *_targets);
  // The UI comes after the effects, so they do not alter it.
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->overlayFramebuffer());
  _ui->Draw(Vec2(static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)), _view.width,
            _view.height);
  _presenter->Present(_targets->resolvedColor(), _view, _bufferWidth, _bufferHeight);
}

}  // namespace platform
