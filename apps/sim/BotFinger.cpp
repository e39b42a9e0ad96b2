#include "apps/sim/BotFinger.h"

namespace sim {
namespace {

using platform::InputEvent;
using platform::Vec2;

}  // namespace

void BotFinger::Act(const BotIntent& intent, int screenWidth, int screenHeight,
                    std::vector<InputEvent>& events) {
  // A tap's finger comes up in the frame after it went down, whatever comes next.
  if (_down && !_steering) Up(events);
  switch (intent.kind) {
    case BotIntent::Kind::Lift:
      if (_down) Up(events);
      return;
    case BotIntent::Kind::Tap:
      if (_down) Up(events);
      Down(intent.point, events);
      _steering = false;
      return;
    case BotIntent::Kind::Steer:
      if (!_down) {
        const std::optional<Vec2> anchor = Anchor(screenWidth, screenHeight);
        if (!anchor) return;
        _anchor = *anchor;
        Down(_anchor, events);
        _steering = true;
        // The joystick centres on where the finger is when its down is announced, after
        // every event of the frame: the drag waits for the next frame.
        return;
      }
      events.push_back({.type = InputEvent::Type::FingerMove,
                        .finger = 0,
                        .position = _anchor + intent.direction * kDragPixels});
      return;
  }
}

void BotFinger::Down(Vec2 point, std::vector<InputEvent>& events) {
  events.push_back({.type = InputEvent::Type::FingerDown, .finger = 0, .position = point});
  _down = true;
}

void BotFinger::Up(std::vector<InputEvent>& events) {
  events.push_back({.type = InputEvent::Type::FingerUp, .finger = 0});
  _down = false;
  _steering = false;
}

std::optional<Vec2> BotFinger::Anchor(int screenWidth, int screenHeight) const {
  const float w = static_cast<float>(screenWidth);
  const float h = static_cast<float>(screenHeight);
  // Where a thumb rests first: the lower middle, then other open spots.
  const Vec2 spots[] = {{w * 0.5f, h * 0.3f},
                        {w * 0.5f, h * 0.15f},
                        {w * 0.25f, h * 0.5f},
                        {w * 0.75f, h * 0.5f},
                        {w * 0.5f, h * 0.7f}};
  for (const Vec2& spot : spots) {
    if (!_overUi || !_overUi(spot)) return spot;
  }
  return std::nullopt;
}

}  // namespace sim
