#pragma once
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace platform::tween {

/// A handle to one running tween: a slot index plus the slot's generation, zero
/// meaning none. It goes stale (IsActive false, every call a no-op) when the tween
/// completes, is killed or loses its target. Cheap to copy; keep it across frames.
/// Settings may be changed until the tween starts (after its delay). Callbacks run
/// on the frame thread in the AfterRoutines phase; they may start and kill tweens.
class Tween {
 public:
  Tween() = default;

  /// Whether the tween is still waiting or running.
  bool IsActive() const;

  Tween& SetEase(Ease ease);
  /// Seconds to wait before the tween starts and reads its start value.
  Tween& SetDelay(float seconds);
  /// Treats the end value as an offset from the start value (read at start).
  Tween& SetRelative(bool relative = true);
  /// Advances with unscaled (real) frame time instead of scaled game time.
  Tween& SetUnscaledTime(bool unscaled = true);
  /// Called once, when the delay has passed and the start value has been read.
  Tween& OnStart(std::function<void()> callback);
  /// Called once, after the end value has been applied. Not called when the tween is
  /// killed without completing or its target is destroyed.
  Tween& OnComplete(std::function<void()> callback);

  /// Ends the tween now; with `complete`, the end value is applied and the completion
  /// callback runs first. A tween inside a sequence is ended only with its sequence.
  void Kill(bool complete = false);

  float duration() const;
  float delay() const;

  std::uint32_t index() const { return _index; }
  std::uint32_t generation() const { return _generation; }
  explicit operator bool() const { return IsActive(); }

 private:
  friend class TweenSystem;
  Tween(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

/// A handle to a timeline of tweens and callbacks, with the same staleness rules as
/// Tween. Build it in the frame it is made: it starts at its first advance (after its
/// delay) and refuses changes after that. Tweens placed in it are driven by it (their
/// own delays count inside their place); if the target of any of them is destroyed,
/// the whole sequence ends without calling back.
class Sequence {
 public:
  Sequence() = default;

  bool IsActive() const;

  /// Places `tween` at the current end of the timeline.
  Sequence& Append(Tween tween);
  /// Places `tween` at the start of the last thing placed (runs with it).
  Sequence& Join(Tween tween);
  /// Places `tween` at `seconds` from the start of the timeline.
  Sequence& Insert(float seconds, Tween tween);
  /// Extends the timeline by `seconds` of nothing.
  Sequence& AppendInterval(float seconds);
  /// Calls `callback` when the timeline reaches its current end.
  Sequence& AppendCallback(std::function<void()> callback);
  /// Calls `callback` when the timeline reaches `seconds`.
  Sequence& InsertCallback(float seconds, std::function<void()> callback);
  Sequence& SetDelay(float seconds);
  Sequence& SetUnscaledTime(bool unscaled = true);
  /// Called once, after everything in the timeline has completed.
  Sequence& OnComplete(std::function<void()> callback);

  /// Ends the sequence and its tweens now; with `complete`, every remaining tween is
  /// brought to its end and every remaining callback runs, in timeline order.
  void Kill(bool complete = false);

  /// Length of the timeline so far (its delay excluded).
  float duration() const;

  std::uint32_t index() const { return _index; }
  std::uint32_t generation() const { return _generation; }
  explicit operator bool() const { return IsActive(); }

 private:
  friend class TweenSystem;
  Sequence(std::uint32_t index, std::uint32_t generation)
      : _index(index), _generation(generation) {}
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

}  // namespace platform::tween
