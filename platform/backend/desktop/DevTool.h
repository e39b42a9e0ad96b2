#pragma once
#include "platform/backend/PortraitView.h"
#include "platform/math/Types.h"

namespace platform {

/// Where the game view lies in the window, for a tool that draws over it: engine screen
/// points (pixels of the game's screen from the lower left) to window pixels (from the
/// top left) and back.
struct DevToolView {
  ViewRect view;
  int windowHeight = 0;
  /// Engine screen pixels per window pixel.
  float screenScale = 1.0f;

  Vec2 ToWindow(const Vec2& screen) const {
    return Vec2(static_cast<float>(view.x) + screen.x / screenScale,
                static_cast<float>(windowHeight - view.y) - screen.y / screenScale);
  }
  Vec2 ToScreen(const Vec2& window) const {
    return Vec2(window.x - static_cast<float>(view.x),
                static_cast<float>(windowHeight - view.y) - window.y) *
           screenScale;
  }
};

/// A developer tool drawn over the game with Dear ImGui (the player's inspector),
/// attached to the desktop backend. While a tool is attached the backend owns ImGui's
/// context: window events reach ImGui first, and one its windows want (the mouse over a
/// window, typing into a field) never reaches the game; F1 hides and shows the tool; a
/// right click in the game view is a pick, not a finger. Build and Pick run at the end
/// of the engine's frame (inside Present, after destructions), on the frame thread: what
/// they change, the next frame sees.
class DevTool {
 public:
  virtual ~DevTool() = default;
  /// Describes this frame's windows with ImGui calls; only while shown.
  virtual void Build(const DevToolView& view) = 0;
  /// A right click in the game view at `screen` (engine screen pixels); only while shown.
  virtual void Pick(const Vec2& screen) = 0;
};

}  // namespace platform
