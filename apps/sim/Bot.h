#pragma once
#include <vector>

#include "apps/sim/BotFinger.h"
#include "apps/sim/BotPolicy.h"
#include "apps/sim/ScreenReader.h"
#include "platform/backend/Backend.h"

namespace sim {

/// A player for the simulator: each frame it looks at the screen (ScreenReader), decides
/// (BotPolicy) and moves its finger (BotFinger). It acts only through input events, which
/// take the normal path: the touch notifications, the joystick, the over-UI test and
/// the buttons' clicks.
class Bot {
 public:
  Bot();
  /// This frame's input events (called at the frame's input phase).
  void Poll(std::vector<platform::InputEvent>& events);

 private:
  ScreenReader _screen;
  BotPolicy _policy;
  BotFinger _finger;
};

/// The headless backend with the bot as its input: a fixed frame delta, no drawing.
class BotBackend final : public platform::Backend {
 public:
  explicit BotBackend(float frameDelta) : _frameDelta(frameDelta) {}

  void Attach(platform::Engine&) override {}
  void PollInput(double, std::vector<platform::InputEvent>& events) override { _bot.Poll(events); }
  float NextFrameDelta() override { return _frameDelta; }
  void Present() override {}
  bool QuitRequested() const override { return false; }

 private:
  float _frameDelta;
  Bot _bot;
};

}  // namespace sim
