#pragma once
#include <vector>

#include "platform/input/InputSource.h"

namespace platform {

class Engine;

/// What runs a frame loop on a device: input, the real frame delta, drawing and the
/// user's wish to quit. The backend system owns the one in use and calls it on the frame
/// thread: Attach once, then every frame PollInput (the Input phase), NextFrameDelta
/// (before the frame, by the app's loop) and Present (the Render phase).
class Backend {
 public:
  virtual ~Backend() = default;
  /// Called once when installed: the backend sets the screen size and anything else
  /// the engine should know before the first scene loads.
  virtual void Attach(Engine& engine) = 0;
  /// Appends the input events since the previous frame (see InputSource::Poll).
  virtual void PollInput(double unscaledTime, std::vector<InputEvent>& events) = 0;
  /// Seconds the next frame advances; a windowed backend waits here to pace frames.
  virtual float NextFrameDelta() = 0;
  /// Draws the frame from the render data and shows it.
  virtual void Present() = 0;
  /// Whether the user asked to quit (the window was closed).
  virtual bool QuitRequested() const = 0;
};

}  // namespace platform
