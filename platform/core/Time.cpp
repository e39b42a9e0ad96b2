/*
 * Serves the clock values of the current engine's TimeState, looked up afresh on each call, and
 * filters what the setters store.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
TimeState& State() {
  return Engine::Current().time();
}
}  // namespace

float Time::time() {
  return static_cast<float>(State().time);
}
double Time::preciseTime() {
  return State().time;
}
float Time::deltaTime() {
  const TimeState& state = State();
  // Motion code that multiplies by deltaTime() thus works unchanged in frame and fixed-step hooks.
  return state.inFixedStep ? state.fixedDeltaTime : state.deltaTime;
}
float Time::unscaledTime() {
  return static_cast<float>(State().unscaledTime);
}
float Time::unscaledDeltaTime() {
  return State().unscaledDeltaTime;
}
float Time::realDeltaTime() {
  return State().realDeltaTime;
}
float Time::fixedTime() {
  return static_cast<float>(State().fixedTime);
}
float Time::fixedDeltaTime() {
  return State().fixedDeltaTime;
}
void Time::fixedDeltaTime(float seconds) {
  // Written as a negation so that NaN is refused too; `seconds <= 0` would let it through.
  if (!(seconds > 0)) {
    Log::Error("Time.fixedDeltaTime must be greater than 0; kept " +
               std::to_string(State().fixedDeltaTime));
    return;
  }
  State().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return State().timeScale;
}
void Time::timeScale(float scale) {
  // NaN also fails the comparison and is stored as 0.
  State().timeScale = scale > 0 ? scale : 0;
}
float Time::maximumDeltaTime() {
  return State().maximumDeltaTime;
}
void Time::maximumDeltaTime(float seconds) {
  // Zero, negative and NaN values are ignored without a message.
  if (seconds > 0) State().maximumDeltaTime = seconds;
}
double Time::realtimeSinceStartup() {
  return State().realtime;
}
std::int64_t Time::frameCount() {
  return State().frameCount;
}
bool Time::inFixedTimeStep() {
  return State().inFixedStep;
}

}  // namespace platform
