#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/math/Types.h"
#include "platform/tween/Tween.h"

namespace platform {
class Engine;
}

namespace platform::tween {

/// What a tween writes.
enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  Scale,
  LocalScale,
  Rotation,
  LocalRotation,
  MaterialColor,
  Float,
  Jump,
  LocalJump,
};

/// Owns every tween and sequence of one engine and advances them in the
/// AfterRoutines phase: standalone tweens in the order they were made, then
/// sequences in the order they were made. Tweens made during the phase (by
/// callbacks) first advance in the next frame; tweens made earlier in a frame
/// advance in that frame. Storage is preallocated (SetCapacity); starting a tween
/// within capacity allocates nothing, beyond it storage grows.
class TweenSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Tween;
  static constexpr PhaseSet kPhases = Phases(FramePhase::AfterRoutines);
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;
  /// The current engine's tween system (created on first use).
  static TweenSystem& Get();

  /// Makes room for `tweens` simultaneous tweens and `sequences` sequences (never
  /// shrinks). Call once, early.
  void SetCapacity(int tweens, int sequences);
  int tweenCapacity() const { return static_cast<int>(_tweens.size()) - 1; }
  int sequenceCapacity() const { return static_cast<int>(_sequences.size()) - 1; }
  /// Tweens and sequences waiting or running (tweens inside sequences included).
  int activeTweens() const { return _liveTweens; }
  int activeSequences() const { return _liveSequences; }

  void OnPhase(FramePhase phase) override;

  /// A new tween of `kind` on `target` (an Object; none for getter/setter tweens)
  /// toward `end`, over `seconds`. Used by the functions of Tweens.h.
  Tween Start(TweenKind kind, ObjectId target, const Vec4& end, float seconds);
  /// Getter and setter of a Float tween (moved in; small captures do not allocate).
  void SetAccessors(Tween tween, std::function<float()> getter, std::function<void(float)> setter);
  void SetJump(Tween tween, float power, int count);
  void SetProperty(Tween tween, int propertyId);
  /// Ends every standalone tween whose target is `target`; returns how many.
  int KillTarget(ObjectId target, bool complete);

  Sequence StartSequence();

  // Handle operations (see Tween and Sequence).
  bool IsActive(Tween tween) const { return Slot(tween) != nullptr; }
  bool IsActive(Sequence sequence) const { return Slot(sequence) != nullptr; }
  void SetEase(Tween tween, Ease ease);
  void SetDelay(Tween tween, float seconds);
  void SetRelative(Tween tween, bool relative);
  void SetUnscaled(Tween tween, bool unscaled);
  void SetOnStart(Tween tween, std::function<void()> callback);
  void SetOnComplete(Tween tween, std::function<void()> callback);
  void Kill(Tween tween, bool complete);
  float Duration(Tween tween) const;
  float Delay(Tween tween) const;

  void Append(Sequence sequence, Tween tween);
  void Join(Sequence sequence, Tween tween);
  void Insert(Sequence sequence, float seconds, Tween tween);
  void AppendInterval(Sequence sequence, float seconds);
  void InsertCallback(Sequence sequence, float seconds, std::function<void()> callback);
  void AppendCallback(Sequence sequence, std::function<void()> callback);
  void SetDelay(Sequence sequence, float seconds);
  void SetUnscaled(Sequence sequence, bool unscaled);
  void SetOnComplete(Sequence sequence, std::function<void()> callback);
  void Kill(Sequence sequence, bool complete);
  float Duration(Sequence sequence) const;

 private:
  enum Flags : std::uint8_t {
    kLive = 1 << 0,
    kStarted = 1 << 1,
    kRelative = 1 << 2,
    kUnscaled = 1 << 3,
    kNested = 1 << 4,
    kHasTarget = 1 << 5,
  };
  /// What the per-frame loop reads, one cache line a tween; the rest lives apart
  /// (TweenExtras) so that the pass over ten thousand tweens stays in cache.
  struct alignas(64) TweenSlot {
    Vec4 from{0.0f};
    Vec4 to{0.0f};
    double elapsed = 0;
    ObjectId target;
    float delay = 0;
    float duration = 0;
    std::uint32_t generation = 1;
    Ease ease = Ease::OutQuad;
    TweenKind kind = TweenKind::Position;
    std::uint8_t flags = 0;
  };
  struct TweenExtras {
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<float()> getter;
    std::function<void(float)> setter;
    float jumpPower = 0;
    int jumpCount = 1;
    int propertyId = 0;
  };
  struct SequenceEntry {
    double at = 0;
    Tween tween;
    std::function<void()> callback;
    bool done = false;
  };
  struct SequenceSlot {
    std::vector<SequenceEntry> entries;
    std::function<void()> onComplete;
    double elapsed = 0;
    float delay = 0;
    float duration = 0;
    float lastStart = 0;
    std::uint32_t generation = 1;
    std::uint8_t flags = 0;
  };
  enum class Step { Running, Completed, Lost };

  TweenSlot* Slot(Tween tween);
  const TweenSlot* Slot(Tween tween) const;
  SequenceSlot* Slot(Sequence sequence);
  const SequenceSlot* Slot(Sequence sequence) const;
  SequenceSlot* OpenForChanges(Sequence sequence, const char* operation);
  bool Adopt(Sequence sequence, Tween tween, double at);

  std::uint32_t AcquireTween();
  void ReleaseTween(std::uint32_t index);
  std::uint32_t AcquireSequence();
  void ReleaseSequence(std::uint32_t index, bool withTweens);

  /// Moves tween `index` to `elapsed` seconds since it was placed (delay included):
  /// starts it, applies its value and completes it as due.
  Step StepTween(std::uint32_t index, double elapsed);
  bool Begin(std::uint32_t index);
  void Apply(std::uint32_t index, Object* target, float progress, bool done);
  Step StepSequence(std::uint32_t index, double elapsed);
  void CompactActive();

  Engine& _engine;
  std::vector<TweenSlot> _tweens;
  std::deque<TweenExtras> _extras;  // a deque: callbacks may add tweens while running
  std::vector<std::uint32_t> _freeTweens;
  std::vector<Tween> _activeTweens;
  std::deque<SequenceSlot> _sequences;
  std::vector<std::uint32_t> _freeSequences;
  std::vector<Sequence> _activeSequences;
  int _liveTweens = 0;
  int _liveSequences = 0;
  /// Above zero while a loop walks the active lists, which must then not be compacted.
  int _iterationDepth = 0;
  /// Entries of the active lists that no longer stand for a standalone live tween.
  int _staleEntries = 0;
};

}  // namespace platform::tween
