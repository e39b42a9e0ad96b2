/*
 * Supplies the suspending side of routines. A wait is stored in the promise of the routine that
 * awaits it, and control goes back to whoever resumed that routine; the scheduler later reads the
 * wait and resumes. A nested routine instead passes control to its parent when it ends.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  // A nested routine hands control straight back to the routine awaiting it.
  if (Handle parent = finished.promise().parent) {
    // Unlinked before the parent goes on, since the parent may then destroy the nested frame.
    parent.promise().child = {};
    return parent;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception stops here, so an awaiting parent continues
    // as if the nested routine had ended normally.
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("A routine ended with an exception: ") + error.what());
  } catch (...) {
    Log::Error("A routine ended with an exception");
  }
}

bool RoutineHandle::running() const {
  Engine* engine = Engine::TryCurrent();
  return _id != 0 && engine && engine->routines().IsRunning(_id);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle handle) {
  handle.promise().wait = std::move(wait);
}

namespace {
detail::WaitAwaiter MakeWait(RoutineWait::Kind kind, double until,
                             std::function<bool()> predicate = {}) {
  const TimeState& time = Engine::Current().time();
  return {RoutineWait{kind, until, time.frameCount, std::move(predicate)}};
}
}  // namespace

detail::WaitAwaiter NextFrame() {
  return MakeWait(RoutineWait::Kind::NextFrame, 0);
}

detail::WaitAwaiter WaitSeconds(float seconds) {
  // The deadline is fixed when the wait is made: at game time 10, a wait of 1.5 seconds ends at
  // 11.5.
  return MakeWait(RoutineWait::Kind::GameSeconds, Engine::Current().time().time + seconds);
}

detail::WaitAwaiter WaitRealSeconds(float seconds) {
  return MakeWait(RoutineWait::Kind::RealSeconds, Engine::Current().time().realtime + seconds);
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return MakeWait(RoutineWait::Kind::Until, 0, std::move(predicate));
}

detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
  return MakeWait(RoutineWait::Kind::While, 0, std::move(predicate));
}

}  // namespace platform
