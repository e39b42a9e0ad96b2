/*
 * Opens an SDL window with an OpenGL 3.3 core context, paces frames, draws them and reads them
 * back. Init makes the window, the context and the renderers, then the first layout; Attach
 * connects an engine, without which Present returns at once. Each Present builds the draw list,
 * draws scene, effects and UI off screen, copies the result into the window, puts a shown dev tool
 * on top and swaps. The window size, view and screen height are shared by drawing and input and
 * are recomputed together in Relayout.
 */
#include "platform/backend/desktop/DesktopBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cmath>

#include "platform/backend/RenderQuality.h"
#include "platform/backend/desktop/ControllerHaptics.h"
#include "platform/backend/desktop/DesktopAudio.h"
#include "platform/backend/desktop/DevToolLayer.h"
#include "platform/backend/gl/FrameTargets.h"
#include "platform/backend/gl/ImageEffects.h"
#include "platform/backend/gl/SceneRenderer.h"
#include "platform/backend/gl/UiRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Screen.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Audio.h"
#include "platform/services/Haptics.h"

namespace platform {
namespace {

double MicrosSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
      .count();
}

/// The framebuffer's picture as RGBA8 rows from the top, opaque.
FrameImage ReadPixels(GLuint framebuffer, int width, int height) {
  FrameImage image;
  image.width = width;
  image.height = height;
  // A zero size gives an image with empty rgba, which SaveScreenshot reports as a failure.
  if (width == 0 || height == 0) return image;
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgba.resize(bottomUp.size());
  // OpenGL delivers the bottom row first: with a height of 3, output row 0 is copied from source
  // row 2.
  for (int row = 0; row < height; ++row) {
    const auto source =
        bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes) * (height - 1 - row);
    std::copy(source, source + static_cast<std::ptrdiff_t>(rowBytes),
              image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes) * row);
  }
  // The window shows the picture opaque; blending left partial alpha behind.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Open(const DesktopSettings& settings,
                                                     std::string& error) {
  std::unique_ptr<DesktopBackend> backend(new DesktopBackend());
  // On failure the half-built backend is destroyed here, so the destructor has to cope with a
  // window, context or controller slot that was never made.
  if (!backend->Init(settings, error)) return nullptr;
  return backend;
}

bool DesktopBackend::Init(const DesktopSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return false;
  }
  // SDL applies these attributes when the window and context are created, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn off screen; the window only receives the finished picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  // The GL objects come after SDL_GL_CreateContext because it makes the new context current, which
  // their GL calls need.
  _targets = std::make_unique<gl::FrameTargets>();
  _scene = std::make_unique<gl::SceneRenderer>();
  _ui = std::make_unique<gl::UiRenderer>();
  _effects = std::make_unique<gl::ImageEffects>();
  if (!_scene->Init(gl::Dialect::Desktop330, error) ||
      !_ui->Init(gl::Dialect::Desktop330, settings.fontFile, error) ||
      !_effects->Init(gl::Dialect::Desktop330, error)) {
    return false;
  }
  _controller = std::make_shared<ControllerSlot>();
  _screenWidth = settings.screenWidth;
  // Relayout scales by _screenWidth, so that is set first. With no engine yet the sizes are only
  // stored; Attach hands them to Screen.
  Relayout();
  return true;
}

DesktopBackend::~DesktopBackend() {
  // The mixer is taken out of Audio before the device that plays it is closed.
  if (_audio) Audio::Use(nullptr);
  _audio.reset();
  // GL objects go while their context is current, then the context, then the window.
  _devTool.reset();
  _effects.reset();
  _ui.reset();
  _scene.reset();
  _targets.reset();
  // The haptics backend shares this slot and may still hold it afterwards. The null handle makes
  // its Play return early instead of rumbling a closed controller.
  if (_controller && _controller->controller) {
    SDL_GameControllerClose(_controller->controller);
    _controller->controller = nullptr;
  }
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void DesktopBackend::Attach(Engine& engine) {
  _engine = &engine;
  GraphicsDevice::convention(ClipConvention::OpenGL);
  Screen::SetResolution(_screenWidth, _screenHeight);
  Haptics::Use(std::make_shared<ControllerHaptics>(_controller));
  std::string error;
  // Sound is optional: without a device _audio stays null, and Present and the destructor check
  // for that.
  _audio = DesktopAudio::Open(error);
  if (!_audio) {
    Log::Info("No sound: " + error);
    return;
  }
  // The mixer's clock is chosen once, here, so UseFixedDelta has to be called before Attach for a
  // run on the game clock.
  _audio->mixer()->FollowGameClock(_fixedDelta > 0);
  Audio::Use(_audio->mixer());
}

void DesktopBackend::Relayout() {
  SDL_GL_GetDrawableSize(_window, &_windowWidth, &_windowHeight);
  _view = PortraitView(_windowWidth, _windowHeight);
  // screenScale divides by the width of the view, so _view must be computed first. A 540 x 960
  // view with a screen width of 1080 has a scale of 2 and a screen height of 1920.
  _screenHeight = static_cast<int>(std::lround(_view.height * screenScale()));
  if (_engine) Screen::SetResolution(_screenWidth, _screenHeight);
}

float DesktopBackend::NextFrameDelta() {
  if (_fixedDelta > 0) return _fixedDelta;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // _swapPaces records in Present whether the driver accepted the swap interval. If it did not,
  // the wait below paces the frames even though vertical sync is asked for.
  const bool vsync = _swapPaces && QualitySettings::vSyncCount() > 0;
  const int fps = Application::targetFrameRate();
  // With vertical sync the swap paces; without (or when the driver refused it), the
  // target rate (60 when unset).
  if (!vsync && _lastFrameCounter != 0) {
    const double frameSeconds = 1.0 / (fps > 0 ? fps : 60);
    // With a counter of 1,000,000,000 ticks per second and 60 frames per second, the next frame is
    // due 16,666,666 ticks after the last one.
    const auto due = _lastFrameCounter + static_cast<std::uint64_t>(frameSeconds * frequency);
    for (std::uint64_t now = SDL_GetPerformanceCounter(); now < due;
         now = SDL_GetPerformanceCounter()) {
      // SDL_Delay can oversleep, so a millisecond is held back: with 5.5 ms left it sleeps 4 ms
      // and the loop spins through the remainder. The loop condition keeps the unsigned
      // subtraction from wrapping.
      const double left = static_cast<double>(due - now) / frequency;
      // Sleep while more than a couple of milliseconds remain; spin the rest.
      if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    }
  }
  // Read again after the wait, so that the delta covers the whole time since the previous frame,
  // waiting included.
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const float delta =
      _lastFrameCounter == 0
          ? 1.0f / 60.0f
          : static_cast<float>(static_cast<double>(now - _lastFrameCounter) / frequency);
  _lastFrameCounter = now;
  return delta;
}

void DesktopBackend::Present() {
  if (!_engine) return;
  const int swapInterval = QualitySettings::vSyncCount() > 0 ? 1 : 0;
  // The driver is called only when the setting changes. _swapInterval starts at -1, which matches
  // neither 0 nor 1, so the first frame sets it. SDL_GL_SetSwapInterval returns 0 on success.
  if (swapInterval != _swapInterval) {
    _swapPaces = SDL_GL_SetSwapInterval(swapInterval) == 0 && swapInterval > 0;
    _swapInterval = swapInterval;
  }
  const auto buildBegin = std::chrono::steady_clock::now();
  _builder.Build(*_engine, _list);
  _stats.buildMicros = MicrosSince(buildBegin);

  const auto submitBegin = std::chrono::steady_clock::now();
  _targets->Ensure(_view.width, _view.height,
                   RenderQualityFor(_engine->GetSystem<RenderSystem>().qualityLevel));
  // The camera's rectangle is in screen pixels; the targets are in window pixels.
  _list.viewport /= screenScale();
  int calls = _scene->Draw(_list, *_targets);
  // The UI is drawn after the image effects, so they change the scene but leave the UI as it is.
  _targets->Resolve();
  calls += _effects->Draw(_list, *_targets);
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->overlayFramebuffer());
  // The UI is given both sizes: the engine's screen, in which canvases are measured, and the
  // view's window pixels, in which they are drawn.
  calls += _ui->Draw(Vec2(static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)),
                     _view.width, _view.height);
  // Left enabled, this could encode the finished colours a second time on their way to the window.
  glDisable(GL_FRAMEBUFFER_SRGB);

  // The picture goes to the window as it is (already sRGB-encoded), between bars.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The clear covers the whole window, not just the view; that is what paints the bars black and
  // removes what an earlier frame left there.
  glViewport(0, 0, _windowWidth, _windowHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets->resolvedFramebuffer());
  // Both rectangles have the size of the view, so GL_NEAREST copies pixel for pixel without
  // scaling.
  glBlitFramebuffer(0, 0, _view.width, _view.height, _view.x, _view.y, _view.x + _view.width,
                    _view.y + _view.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  _stats.toolMicros = 0;
  if (_devTool && _devTool->shown()) {
    const auto toolBegin = std::chrono::steady_clock::now();
    _devTool->Draw(devToolView());
    _stats.toolMicros = MicrosSince(toolBegin);
    // This must happen before the swap, after which the back buffer's contents are undefined. The
    // time it takes counts in submitMicros but not in toolMicros.
    if (_keepWindowPicture) _windowPicture = ReadPixels(0, _windowWidth, _windowHeight);
  }
  _stats.submitMicros = MicrosSince(submitBegin);
  const auto swapBegin = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(_window);
  _stats.swapMicros = MicrosSince(swapBegin);
  _stats.drawCalls = calls;
  _stats.instances = static_cast<int>(_list.instances.size());
  // Moves the sound on by the same step as the frame, so that scripted runs keep both together
  // however fast they execute.
  if (_audio && _fixedDelta > 0) _audio->mixer()->AdvanceGameClock(_fixedDelta);
}

FrameImage DesktopBackend::ReadFrame() const {
  // The kept picture is empty until a shown tool has been drawn once with keeping on; until then
  // the game view is read instead.
  if (_keepWindowPicture && devToolShown() && !_windowPicture.rgba.empty()) {
    return _windowPicture;
  }
  return ReadPixels(_targets->resolvedFramebuffer(), _targets->width(), _targets->height());
}

void DesktopBackend::AttachDevTool(std::unique_ptr<DevTool> tool) {
  // Both layers would work on ImGui's one current context, so the old layer has to shut down
  // before a new one is made.
  _devTool.reset();
  _windowPicture = {};
  if (tool) _devTool = std::make_unique<DevToolLayer>(_window, _context, std::move(tool));
}

bool DesktopBackend::devToolShown() const {
  return _devTool && _devTool->shown();
}

DevToolView DesktopBackend::devToolView() const {
  return DevToolView{_view, _windowHeight, screenScale()};
}

bool DesktopBackend::SaveScreenshot(const std::filesystem::path& file) const {
  const FrameImage image = ReadFrame();
  // stbi_write_png returns 0 on failure. Its last argument is the length of a row in bytes, 2160
  // for a width of 540.
  if (image.rgba.empty() || !stbi_write_png(file.string().c_str(), image.width, image.height, 4,
                                            image.rgba.data(), image.width * 4)) {
    Log::Error("Cannot write the screenshot " + file.string());
    return false;
  }
  return true;
}

}  // namespace platform
