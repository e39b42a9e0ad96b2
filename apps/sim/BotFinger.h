#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "apps/sim/BotPolicy.h"
#include "platform/input/InputSource.h"

namespace sim {

/// The bot's one finger: turns each frame's intent into the input events a person's
/// finger makes. Steering holds the finger down where it first landed (a spot that is
/// not over the UI, so the joystick takes it; while every spot is covered, as under the
/// loading screen, it waits) and, from the next frame on, drags it `kDragPixels` toward
/// the wanted direction; a
/// tap lifts a steering finger first, then goes down on the point and comes up in the
/// next frame; lifting ends a touch.
class BotFinger {
 public:
  static constexpr float kDragPixels = 200;
  /// `overUi` is the screen's "is this point over a UI element" test.
  explicit BotFinger(std::function<bool(platform::Vec2)> overUi) : _overUi(std::move(overUi)) {}

  void Act(const BotIntent& intent, int screenWidth, int screenHeight,
           std::vector<platform::InputEvent>& events);

 private:
  void Down(platform::Vec2 point, std::vector<platform::InputEvent>& events);
  void Up(std::vector<platform::InputEvent>& events);
  std::optional<platform::Vec2> Anchor(int screenWidth, int screenHeight) const;

  std::function<bool(platform::Vec2)> _overUi;
  bool _down = false;
  bool _steering = false;
  platform::Vec2 _anchor{0.0f};
};

}  // namespace sim
