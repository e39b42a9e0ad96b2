#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/DrawList.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/PortraitView.h"
#include "platform/backend/desktop/DevTool.h"
#include "platform/input/ScriptedInput.h"

struct SDL_Window;

namespace platform {

namespace gl {
class FrameTargets;
class SceneRenderer;
class UiRenderer;
class ImageEffects;
}  // namespace gl
struct ControllerSlot;
class DesktopAudio;
class DevToolLayer;

/// How the desktop backend opens its window.
struct DesktopSettings {
  int width = 540;
  int height = 960;
  bool resizable = true;
  std::string title = "Rope Field";
  /// The width the engine is told the screen has, whatever the window's: content is laid
  /// out for a phone's 1080 x 1920, so the window shows that screen scaled (its height
  /// follows the view's shape). The picture is drawn at the window's own pixels.
  int screenWidth = 1080;
  /// The UI font (Debian's fonts-liberation2).
  std::string fontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
};

/// A frame's picture: RGBA8 rows from the top.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// What the last frame cost and drew: building the draw list, issuing the GL calls
/// (with a software renderer this includes its vertex work) and the buffer swap (which
/// waits for the picture to be finished, and for vertical sync when on).
struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
  double buildMicros = 0;
  double submitMicros = 0;
  double swapMicros = 0;
  /// Of submitMicros: building and drawing an attached dev tool's windows.
  double toolMicros = 0;
};

/// The desktop backend: an SDL window in portrait (the game view kept at most 9:16 wide,
/// centred, whatever the window's shape; the engine's screen is that view scaled to
/// DesktopSettings::screenWidth) with an OpenGL 3.3 context. The left mouse button
/// is finger 0, touch-screen fingers take the lowest free indices, keys reach the key
/// input; haptic presets rumble a connected game controller (or are logged); the game's
/// sounds play through DesktopAudio (on the game clock in fixed-delta runs). Each frame it
/// builds a draw list from the render module's lists and draws the scene, image effects
/// and UI canvases into multisampled sRGB targets of the view's size, then shows them.
/// Frame thread only; one at a time (it owns SDL's video subsystem while alive).
class DesktopBackend final : public Backend {
 public:
  /// Opens the window and the context; null (with `error` saying why) when there is no
  /// display or no OpenGL 3.3.
  static std::unique_ptr<DesktopBackend> Open(const DesktopSettings& settings, std::string& error);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  void Attach(Engine& engine) override;
  void PollInput(double unscaledTime, std::vector<InputEvent>& events) override;
  float NextFrameDelta() override;
  void Present() override;
  bool QuitRequested() const override { return _quitRequested; }

  /// Frames advance by `seconds` each and are not paced (scripted and screenshot runs);
  /// 0 returns to real time paced by the target frame rate and vertical sync.
  void UseFixedDelta(float seconds) { _fixedDelta = seconds; }
  /// Plays `script` besides the devices, its events after theirs in each frame.
  void PlayScript(std::unique_ptr<ScriptedInput> script) { _script = std::move(script); }

  /// Draws `tool` over the game from the next frame on (see DevTool); null detaches.
  void AttachDevTool(std::unique_ptr<DevTool> tool);
  /// Whether a tool is attached and shown (F1 toggles).
  bool devToolShown() const;
  /// Keeps each frame's whole window (the tool's windows over the game) for ReadFrame,
  /// at the cost of reading it back every frame; for screenshots of the tool.
  void KeepWindowPicture(bool keep) { _keepWindowPicture = keep; }

  /// The last frame drawn, as the view shows it; while KeepWindowPicture is on and a dev
  /// tool shown, the whole window with the tool's windows over the game.
  FrameImage ReadFrame() const;
  /// Writes the last frame as a PNG; false (with an error logged naming the file) on failure.
  bool SaveScreenshot(const std::filesystem::path& file) const;
  const FrameStats& lastFrame() const { return _stats; }
  /// The game view in window pixels.
  const ViewRect& view() const { return _view; }
  /// Engine screen pixels per window pixel.
  float screenScale() const {
    return static_cast<float>(_screenWidth) / static_cast<float>(_view.width);
  }
  SDL_Window* window() const { return _window; }

 private:
  DesktopBackend() = default;
  bool Init(const DesktopSettings& settings, std::string& error);
  void Relayout();
  void Translate(const union SDL_Event& event, std::vector<InputEvent>& events);
  Vec2 ToView(float windowX, float windowY) const;
  int FreeFinger() const;
  DevToolView devToolView() const;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  Engine* _engine = nullptr;
  ViewRect _view;
  int _windowWidth = 0;
  int _windowHeight = 0;
  int _screenWidth = 1080;
  int _screenHeight = 1920;
  std::unique_ptr<gl::FrameTargets> _targets;
  std::unique_ptr<gl::SceneRenderer> _scene;
  std::unique_ptr<gl::UiRenderer> _ui;
  std::unique_ptr<gl::ImageEffects> _effects;
  FrameBuilder _builder;
  DrawList _list;
  FrameStats _stats;
  std::shared_ptr<ControllerSlot> _controller;
  std::unique_ptr<ScriptedInput> _script;
  std::unique_ptr<DesktopAudio> _audio;
  std::unique_ptr<DevToolLayer> _devTool;
  FrameImage _windowPicture;
  bool _keepWindowPicture = false;
  // Touch-screen fingers by the device's id; index -1 marks a free slot.
  std::vector<std::pair<std::int64_t, int>> _touches;
  bool _mouseDown = false;
  bool _quitRequested = false;
  float _fixedDelta = 0;
  std::uint64_t _lastFrameCounter = 0;
  int _swapInterval = -1;
  bool _swapPaces = false;
};

}  // namespace platform
