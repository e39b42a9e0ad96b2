#pragma once
#include <memory>

#include "platform/backend/desktop/DevTool.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

/// Dear ImGui around one DevTool: its context and its SDL2 and OpenGL 3 backends, made
/// when the tool is attached and gone with the layer. Used by the desktop backend only.
class DevToolLayer {
 public:
  DevToolLayer(SDL_Window* window, void* glContext, std::unique_ptr<DevTool> tool);
  ~DevToolLayer();
  DevToolLayer(const DevToolLayer&) = delete;
  DevToolLayer& operator=(const DevToolLayer&) = delete;

  /// Gives `event` to ImGui; true when it is the tool's (F1, a right click to pick, or
  /// input the tool's windows want), so that the game does not see it.
  bool Consume(const SDL_Event& event, const DevToolView& view);
  /// Builds and draws the tool's frame into the window's framebuffer (bound by the
  /// caller), over the game's picture.
  void Draw(const DevToolView& view);
  bool shown() const { return _shown; }

 private:
  std::unique_ptr<DevTool> _tool;
  bool _shown = true;
};

}  // namespace platform
