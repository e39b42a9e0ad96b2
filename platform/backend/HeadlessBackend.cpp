/*
 * Feeds a run from its input script, if it has one; without a script a poll leaves the event list
 * unchanged.
 */
#include "platform/backend/HeadlessBackend.h"

namespace platform {

HeadlessBackend::HeadlessBackend(float frameDelta, std::unique_ptr<ScriptedInput> input)
    : _frameDelta(frameDelta), _input(std::move(input)) {}

void HeadlessBackend::Attach(Engine&) {}

void HeadlessBackend::PollInput(double unscaledTime, std::vector<InputEvent>& events) {
  if (_input) _input->Poll(unscaledTime, events);
}

}  // namespace platform
