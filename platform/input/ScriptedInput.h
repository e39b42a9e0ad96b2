#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputSource.h"

namespace platform {

/// A timeline of finger, mouse and key events for tests and the simulator. An event
/// at time t is delivered in the first frame whose input phase sees an unscaled game
/// time of at least t (frame 1 sees 0, frame 2 sees the first delta, ...).
class ScriptedInput final : public InputSource {
 public:
  struct TimedEvent {
    double time = 0;
    InputEvent event;
  };

  ScriptedInput() = default;

  /// Reads a timeline file: {"events": [{"time": 0.1, "type": "fingerDown", "finger": 0,
  /// "position": [540, 960]}, ...]} with types fingerDown, fingerMove, fingerUp,
  /// mouseMove, keyDown and keyUp ("key": "Space"). Times must not decrease. On any
  /// problem returns no value and sets `error` to a message naming the file and the
  /// JSON path of the bad value.
  static std::optional<ScriptedInput> LoadFile(const std::string& path, std::string& error);
  /// The same from JSON text; `origin` names the text in error messages.
  static std::optional<ScriptedInput> Parse(const std::string& text, const std::string& origin,
                                            std::string& error);

  // Builders; each appends one event (times should not decrease).
  ScriptedInput& FingerDown(double time, int finger, Vec2 position);
  ScriptedInput& FingerMove(double time, int finger, Vec2 position);
  ScriptedInput& FingerUp(double time, int finger);
  ScriptedInput& MouseMove(double time, Vec2 position);
  ScriptedInput& KeyDown(double time, KeyCode key);
  ScriptedInput& KeyUp(double time, KeyCode key);

  const std::vector<TimedEvent>& events() const { return _events; }
  /// Whether every event has been delivered.
  bool Finished() const { return _next >= _events.size(); }

  void Poll(double unscaledTime, std::vector<InputEvent>& events) override;

 private:
  ScriptedInput& Add(double time, InputEvent event);
  std::vector<TimedEvent> _events;
  std::size_t _next = 0;
};

}  // namespace platform
