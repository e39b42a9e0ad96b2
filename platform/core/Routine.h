#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

/// What a suspended routine waits for. Every wait lasts at least until the next
/// frame's routine step, so a routine never spins within one frame.
struct RoutineWait {
  enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, While };
  Kind kind = Kind::None;
  double until = 0;        // game or real time to reach
  std::int64_t frame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
};

/// A resumable routine written as a C++20 coroutine returning Routine. Move-only; an
/// unstarted Routine destroys its frame with it. Start it with
/// Component::StartRoutine(); await waits inside it with co_await:
///   co_await NextFrame();  co_await WaitSeconds(1.5f);  co_await WaitRealSeconds(1);
///   co_await WaitUntil([&] { return ready; });  co_await OtherRoutine();
/// Write routines as member functions or free functions taking their inputs by value:
/// a lambda's captures die with the lambda, not with the routine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineWait wait;
    Handle parent;  // the routine awaiting this one
    Handle child;   // the routine this one awaits
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  /// Awaiting a routine runs it at once up to its first wait; the awaiting routine
  /// continues when it has ended.
  struct NestedAwaiter {
    Handle nested;
    bool await_ready() const noexcept { return !nested || nested.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
      nested.promise().parent = awaiting;
      awaiting.promise().child = nested;
      return nested;
    }
    void await_resume() const noexcept {}
  };

  Routine() = default;
  explicit Routine(Handle handle) : _handle(handle) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  NestedAwaiter operator co_await() && noexcept { return {_handle}; }
  NestedAwaiter operator co_await() & noexcept { return {_handle}; }

  /// Hands the frame over (to the scheduler).
  Handle Release() { return std::exchange(_handle, {}); }
  explicit operator bool() const { return static_cast<bool>(_handle); }

 private:
  Handle _handle;
};

/// Names one running routine; stale once it has ended. Zero is none.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : _id(id) {}
  std::uint64_t id() const { return _id; }
  /// Whether the routine is still running.
  bool running() const;
  explicit operator bool() const { return running(); }

 private:
  std::uint64_t _id = 0;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle);
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame's routine step.
detail::WaitAwaiter NextFrame();
/// Resumes in the first routine step at which `seconds` of game time (scaled) passed.
detail::WaitAwaiter WaitSeconds(float seconds);
/// Resumes in the first routine step at which `seconds` of real time passed.
detail::WaitAwaiter WaitRealSeconds(float seconds);
/// Resumes in the first routine step (from the next frame on) at which `predicate` holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
/// Resumes in the first routine step (from the next frame on) at which `predicate` fails.
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

}  // namespace platform
