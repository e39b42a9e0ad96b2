/*
 * Wires the bot to the platform: each poll reads the screen, lets the policy decide and has the
 * finger append input events.
 */
#include "apps/sim/Bot.h"

#include "platform/ui/UiSystem.h"

namespace sim {

Bot::Bot()
    : _finger([](platform::Vec2 point) {
        // Looked up on each test, so no pointer to the UI system is held; without one, no point
        // counts as covered.
        const platform::UiSystem* ui = platform::UiSystem::Find();
        return ui && ui->IsPointerOverUi(point);
      }) {}

void Bot::Poll(std::vector<platform::InputEvent>& events) {
  const BotView view = _screen.Look();
  _finger.Act(_policy.Decide(view), view.screenWidth, view.screenHeight, events);
}

}  // namespace sim
