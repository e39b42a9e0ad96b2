/*
 * Runs tweens and sequences out of slot pools, once per frame in the AfterRoutines phase. Start
 * and StartSequence take a slot from a free list and add a handle to an active list; OnPhase walks
 * the tweens first, then the sequences. StepTween reads the start value through Begin, writes
 * through Apply and releases the slot at the end, while StepSequence drives the tweens placed in
 * it. A release raises the slot's generation, which makes old handles stale. User callbacks may
 * start or kill tweens in the middle of a step, so handles are checked again after them.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace platform::tween {
namespace {

// Frame deltas are floats summed in doubles; a tween due "at" a frame boundary must
// complete in that frame, not one frame late.
constexpr double kTimeEpsilon = 1e-5;
// Starting sizes only; AcquireTween and AcquireSequence double a pool that runs out.
constexpr int kDefaultTweens = 200;
constexpr int kDefaultSequences = 50;
constexpr std::size_t kEntriesPerSequence = 8;

// Rotations share the Vec4 from/to fields with positions and colours, stored with w last. The Quat
// constructor takes w first, so ToQuat has to reorder.
Vec4 FromQuat(const Quat& q) {
  return Vec4(q.x, q.y, q.z, q.w);
}
Quat ToQuat(const Vec4& v) {
  return Quat(v.w, v.x, v.y, v.z);
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {
  _tweens.resize(1);  // slot 0 is "none"
  _extras.resize(1);
  _sequences.resize(1);
  SetCapacity(kDefaultTweens, kDefaultSequences);
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
  return Engine::Current().GetSystem<TweenSystem>();
}

// Only grows: a request at or below the current size leaves that pool alone, which is how
// AcquireTween enlarges the tweens without touching the sequences. Slot 0 comes on top, so 200
// tweens take 201 slots, and indexes 1 to 200 go on the free list.
void TweenSystem::SetCapacity(int tweens, int sequences) {
  const auto oldTweens = static_cast<std::uint32_t>(tweenCapacity());
  if (tweens > static_cast<int>(oldTweens)) {
    const auto count = static_cast<std::uint32_t>(tweens);
    // The free list never holds more than `count` indexes, so releasing a tween does not allocate.
    _freeTweens.reserve(count);
    _activeTweens.reserve(count);
    _tweens.resize(count + 1);
    _extras.resize(count + 1);
    // Highest first, so the lowest free index is taken first.
    for (std::uint32_t i = count; i > oldTweens; --i) _freeTweens.push_back(i);
  }
  const auto oldSequences = static_cast<std::uint32_t>(sequenceCapacity());
  if (sequences > static_cast<int>(oldSequences)) {
    const auto count = static_cast<std::uint32_t>(sequences);
    _freeSequences.reserve(count);
    _activeSequences.reserve(count);
    _sequences.resize(count + 1);
    for (std::uint32_t i = count; i > oldSequences; --i) {
      _sequences[i].entries.reserve(kEntriesPerSequence);
      _freeSequences.push_back(i);
    }
  }
}

// ---- slots ----------------------------------------------------------------------

TweenSystem::TweenSlot* TweenSystem::Slot(Tween tween) {
  // Index 0 is the empty handle. The generation test turns away a handle whose slot was released
  // since: a handle of generation 3 then meets a slot at 4 or later.
  if (tween.index() == 0 || tween.index() >= _tweens.size()) return nullptr;
  TweenSlot& slot = _tweens[tween.index()];
  return (slot.flags & kLive) && slot.generation == tween.generation() ? &slot : nullptr;
}
const TweenSystem::TweenSlot* TweenSystem::Slot(Tween tween) const {
  return const_cast<TweenSystem*>(this)->Slot(tween);
}
TweenSystem::SequenceSlot* TweenSystem::Slot(Sequence sequence) {
  if (sequence.index() == 0 || sequence.index() >= _sequences.size()) return nullptr;
  SequenceSlot& slot = _sequences[sequence.index()];
  return (slot.flags & kLive) && slot.generation == sequence.generation() ? &slot : nullptr;
}
const TweenSystem::SequenceSlot* TweenSystem::Slot(Sequence sequence) const {
  return const_cast<TweenSystem*>(this)->Slot(sequence);
}

std::uint32_t TweenSystem::AcquireTween() {
  if (_freeTweens.empty()) SetCapacity(std::max(16, tweenCapacity() * 2), sequenceCapacity());
  const std::uint32_t index = _freeTweens.back();
  _freeTweens.pop_back();
  TweenSlot& slot = _tweens[index];
  // Carried over the reset, because restarting it could let an old handle match the slot's new
  // tween.
  const std::uint32_t generation = slot.generation;
  slot = TweenSlot{};
  slot.generation = generation;
  slot.flags = kLive;
  // The callbacks need no reset here, as ReleaseTween has already emptied them.
  TweenExtras& extras = _extras[index];
  extras.jumpPower = 0;
  extras.jumpCount = 1;
  extras.propertyId = 0;
  ++_liveTweens;
  return index;
}

void TweenSystem::ReleaseTween(std::uint32_t index) {
  TweenSlot& slot = _tweens[index];
  slot.flags = 0;
  // Skips 0 when the counter wraps, since generation 0 belongs to the empty handle.
  if (++slot.generation == 0) slot.generation = 1;
  // Dropping the callbacks releases what they captured at once.
  TweenExtras& extras = _extras[index];
  extras.onStart = nullptr;
  extras.onComplete = nullptr;
  extras.getter = nullptr;
  extras.setter = nullptr;
  _freeTweens.push_back(index);
  --_liveTweens;
  // The handle itself stays in _activeTweens; this count tells OnPhase that there is something to
  // compact.
  ++_staleEntries;
}

std::uint32_t TweenSystem::AcquireSequence() {
  if (_freeSequences.empty()) {
    SetCapacity(tweenCapacity(), std::max(8, sequenceCapacity() * 2));
  }
  const std::uint32_t index = _freeSequences.back();
  _freeSequences.pop_back();
  SequenceSlot& slot = _sequences[index];
  // Entries and onComplete were emptied by ReleaseSequence, and the generation is left as it is so
  // that old handles stay stale.
  slot.elapsed = 0;
  slot.delay = 0;
  slot.duration = 0;
  slot.lastStart = 0;
  slot.flags = kLive;
  ++_liveSequences;
  return index;
}

// `withTweens` is for a sequence cut short: its live tweens are released without an end value or a
// callback. After a normal finish they have already released themselves.
void TweenSystem::ReleaseSequence(std::uint32_t index, bool withTweens) {
  SequenceSlot& slot = _sequences[index];
  if (withTweens) {
    for (const SequenceEntry& entry : slot.entries) {
      if (Slot(entry.tween)) ReleaseTween(entry.tween.index());
    }
  }
  slot.entries.clear();  // keeps its capacity for the next sequence
  slot.onComplete = nullptr;
  slot.flags = 0;
  if (++slot.generation == 0) slot.generation = 1;
  _freeSequences.push_back(index);
  --_liveSequences;
  ++_staleEntries;
}

// Drops stale handles, and also live nested tweens, which their sequence drives. Erasing shifts
// the entries, so this must not run while a loop is indexing the lists; Start and StartSequence
// check _iterationDepth for that reason.
void TweenSystem::CompactActive() {
  _staleEntries = 0;
  std::erase_if(_activeTweens, [this](Tween tween) {
    const TweenSlot* slot = Slot(tween);
    return !slot || (slot->flags & kNested);
  });
  std::erase_if(_activeSequences, [this](Sequence sequence) { return !Slot(sequence); });
}

// ---- starting and settings ------------------------------------------------------

Tween TweenSystem::Start(TweenKind kind, ObjectId target, const Vec4& end, float seconds) {
  // Nothing is read from the target yet; Begin does that once the delay is over. `kind` must fit
  // the target's type, because Begin and Apply cast by kind without checking.
  const std::uint32_t index = AcquireTween();
  TweenSlot& slot = _tweens[index];
  slot.kind = kind;
  slot.target = target;
  slot.to = end;
  slot.duration = std::max(0.0f, seconds);
  // Separates a tween that never had a target, which runs on, from one whose target was destroyed,
  // which ends as Lost.
  if (target) slot.flags |= kHasTarget;
  const Tween handle(index, slot.generation);
  // Killed handles are dropped lazily; make room from them before growing.
  if (_iterationDepth == 0 && _activeTweens.size() == _activeTweens.capacity()) CompactActive();
  _activeTweens.push_back(handle);
  return handle;
}

void TweenSystem::SetAccessors(Tween tween, std::function<float()> getter,
                               std::function<void(float)> setter) {
  if (!Slot(tween)) return;
  _extras[tween.index()].getter = std::move(getter);
  _extras[tween.index()].setter = std::move(setter);
}

void TweenSystem::SetJump(Tween tween, float power, int count) {
  if (Slot(tween)) {
    _extras[tween.index()].jumpPower = power;
    // At least one jump: a count of 0 would keep the phase in Apply at 0 and flatten the arc.
    _extras[tween.index()].jumpCount = std::max(1, count);
  }
}

void TweenSystem::SetProperty(Tween tween, int propertyId) {
  if (Slot(tween)) _extras[tween.index()].propertyId = propertyId;
}

void TweenSystem::SetEase(Tween tween, Ease ease) {
  if (TweenSlot* slot = Slot(tween)) slot->ease = ease;
}
void TweenSystem::SetDelay(Tween tween, float seconds) {
  if (TweenSlot* slot = Slot(tween)) slot->delay = std::max(0.0f, seconds);
}
void TweenSystem::SetRelative(Tween tween, bool relative) {
  if (TweenSlot* slot = Slot(tween)) {
    slot->flags = relative ? (slot->flags | kRelative) : (slot->flags & ~kRelative);
  }
}
void TweenSystem::SetUnscaled(Tween tween, bool unscaled) {
  if (TweenSlot* slot = Slot(tween)) {
    slot->flags = unscaled ? (slot->flags | kUnscaled) : (slot->flags & ~kUnscaled);
  }
}
void TweenSystem::SetOnStart(Tween tween, std::function<void()> callback) {
  if (Slot(tween)) _extras[tween.index()].onStart = std::move(callback);
}
void TweenSystem::SetOnComplete(Tween tween, std::function<void()> callback) {
  if (Slot(tween)) _extras[tween.index()].onComplete = std::move(callback);
}
float TweenSystem::Duration(Tween tween) const {
  const TweenSlot* slot = Slot(tween);
  return slot ? slot->duration : 0.0f;
}
float TweenSystem::Delay(Tween tween) const {
  const TweenSlot* slot = Slot(tween);
  return slot ? slot->delay : 0.0f;
}

void TweenSystem::Kill(Tween tween, bool complete) {
  const TweenSlot* slot = Slot(tween);
  if (!slot) return;
  if (slot->flags & kNested) {
    Log::Warning("Tween: a tween inside a sequence ends with its sequence; kill the sequence");
    return;
  }
  // Completing is an ordinary step to a time past the end, with a spare second so that rounding
  // cannot leave it short. For a delay of 0.5 and a duration of 2 it steps to 3.5.
  if (complete) {
    StepTween(tween.index(), static_cast<double>(slot->delay) + slot->duration + 1.0);
  } else {
    ReleaseTween(tween.index());
  }
}

int TweenSystem::KillTarget(ObjectId target, bool complete) {
  int killed = 0;
  // Holds off compaction: a completion callback may start tweens, and Start could otherwise shift
  // the list under this loop. The handle is copied below because the same push may reallocate the
  // list.
  ++_iterationDepth;
  for (std::size_t i = 0; i < _activeTweens.size(); ++i) {
    const Tween tween = _activeTweens[i];
    const TweenSlot* slot = Slot(tween);
    // Nested tweens are neither ended nor counted, since Kill would refuse them.
    if (!slot || (slot->flags & kNested) || slot->target != target) continue;
    Kill(tween, complete);
    ++killed;
  }
  --_iterationDepth;
  return killed;
}

// ---- advancing ------------------------------------------------------------------

void TweenSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::AfterRoutines) return;
  const double scaled = _engine.time().deltaTime;
  const double unscaled = _engine.time().unscaledDeltaTime;
  ++_iterationDepth;
  // Counts are taken first: what callbacks start now advances from the next frame.
  const std::size_t tweenCount = _activeTweens.size();
  for (std::size_t i = 0; i < tweenCount; ++i) {
    const Tween tween = _activeTweens[i];
    TweenSlot& slot = _tweens[tween.index()];
    // One masked comparison accepts only slots that are live and not nested, so a tween in a
    // sequence is not advanced by both passes.
    if (slot.generation != tween.generation() || (slot.flags & (kLive | kNested)) != kLive) {
      continue;
    }
    const double elapsed = slot.elapsed + ((slot.flags & kUnscaled) ? unscaled : scaled);
    // The common case, a started tween short of its end, skips the bookkeeping of
    // StepTween; anything else (start, end, a lost target) goes through it.
    if ((slot.flags & kStarted) && elapsed - slot.delay + kTimeEpsilon < slot.duration) {
      Object* target = Object::Resolve(slot.target);
      if (target || !(slot.flags & kHasTarget)) {
        slot.elapsed = elapsed;
        const float t = static_cast<float>((elapsed - slot.delay) / slot.duration);
        const float progress = slot.ease == Ease::Linear ? t : Evaluate(slot.ease, t);
        // These two kinds are written here without going through Apply, so the blend must stay the
        // same as the one there.
        if (slot.kind == TweenKind::LocalPosition || slot.kind == TweenKind::LocalScale) {
          const Vec3 value(slot.from * (1.0f - progress) + slot.to * progress);
          auto* transform = static_cast<Transform*>(target);
          if (slot.kind == TweenKind::LocalPosition) {
            transform->localPosition(value);
          } else {
            transform->localScale(value);
          }
        } else {
          Apply(tween.index(), target, progress, false);
        }
        continue;
      }
    }
    StepTween(tween.index(), elapsed);
  }
  // Taken after the tween pass, so a sequence started by a tween's callback gets its first step in
  // this frame, while one started by a sequence's callback waits for the next.
  const std::size_t sequenceCount = _activeSequences.size();
  for (std::size_t i = 0; i < sequenceCount; ++i) {
    const Sequence sequence = _activeSequences[i];
    const SequenceSlot* slot = Slot(sequence);
    if (!slot) continue;
    StepSequence(sequence.index(), slot->elapsed + ((slot->flags & kUnscaled) ? unscaled : scaled));
  }
  --_iterationDepth;
  if (_staleEntries > 0) CompactActive();
}

// Captures the start value and turns a relative end into an absolute one, so Apply needs no
// relative case: from 2 with an offset of 3, `to` becomes 5. If the target is gone it returns
// false and leaves the tween unstarted.
bool TweenSystem::Begin(std::uint32_t index) {
  TweenSlot& slot = _tweens[index];
  Object* target = (slot.flags & kHasTarget) ? Object::Resolve(slot.target) : nullptr;
  if ((slot.flags & kHasTarget) && !target) return false;
  // Cast only in the cases whose kind says the target is a transform.
  const auto transform = [target] { return static_cast<Transform*>(target); };
  Vec4 from(0.0f);
  switch (slot.kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
      from = Vec4(transform()->position(), 0.0f);
      break;
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump:
      from = Vec4(transform()->localPosition(), 0.0f);
      break;
    case TweenKind::Scale:
      from = Vec4(transform()->lossyScale(), 0.0f);
      break;
    case TweenKind::LocalScale:
      from = Vec4(transform()->localScale(), 0.0f);
      break;
    case TweenKind::Rotation:
      from = FromQuat(transform()->rotation());
      break;
    case TweenKind::LocalRotation:
      from = FromQuat(transform()->localRotation());
      break;
    case TweenKind::MaterialColor:
      from = static_cast<Material*>(target)->GetColor(_extras[index].propertyId).ToVec4();
      break;
    case TweenKind::Float: {
      // The getter is user code: it may start tweens and move the slot storage.
      const auto& getter = _extras[index].getter;
      from.x = getter ? getter() : 0.0f;
      break;
    }
  }
  TweenSlot& current = _tweens[index];
  current.from = from;
  if (current.flags & kRelative) {
    const bool rotation =
        current.kind == TweenKind::Rotation || current.kind == TweenKind::LocalRotation;
    // Rotations combine by multiplication, since adding components would not give the combined
    // rotation. With the offset on the left, it is applied after the start rotation.
    current.to = rotation ? FromQuat(ToQuat(current.to) * ToQuat(from)) : current.to + from;
  }
  current.flags |= kStarted;
  return true;
}

void TweenSystem::Apply(std::uint32_t index, Object* target, float progress, bool done) {
  TweenSlot& slot = _tweens[index];
  // The two-product form is exact at both ends, so a finished tween lands on its end.
  const Vec4 value = done ? slot.to : slot.from * (1.0f - progress) + slot.to * progress;
  const auto transform = [target] { return static_cast<Transform*>(target); };
  switch (slot.kind) {
    case TweenKind::Position:
      transform()->position(Vec3(value));
      return;
    case TweenKind::LocalPosition:
      transform()->localPosition(Vec3(value));
      return;
    // The value is a world scale but is written as a local one, so it is divided by the parent's:
    // 3 under a parent scaled by 2 gives 1.5. An axis on which the parent is 0 stays undivided, to
    // avoid dividing by zero.
    case TweenKind::Scale: {
      Vec3 scale(value);
      if (const Transform* parent = transform()->parent()) {
        const Vec3 parentScale = parent->lossyScale();
        for (int axis = 0; axis < 3; ++axis) {
          if (parentScale[axis] != 0.0f) scale[axis] /= parentScale[axis];
        }
      }
      transform()->localScale(scale);
      return;
    }
    case TweenKind::LocalScale:
      transform()->localScale(Vec3(value));
      return;
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
      // Slerp follows the arc between the two rotations; the component blend in `value` is not
      // used for these kinds.
      const Quat rotation =
          done ? ToQuat(slot.to) : glm::slerp(ToQuat(slot.from), ToQuat(slot.to), progress);
      if (slot.kind == TweenKind::Rotation) {
        transform()->rotation(rotation);
      } else {
        transform()->localRotation(Normalize(rotation));
      }
      return;
    }
    case TweenKind::MaterialColor:
      static_cast<Material*>(target)->SetColor(_extras[index].propertyId, Color::FromVec4(value));
      return;
    case TweenKind::Float: {
      const auto& setter = _extras[index].setter;
      if (setter) setter(value.x);
      return;
    }
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      Vec3 position(value);
      if (!done) {
        // Each jump is a parabola over its share of the eased time.
        const TweenExtras& jump = _extras[index];
        // With 2 jumps, a progress of 0.25 gives 0.5 cycles and phase 0.5, where 4 * 0.5 * 0.5 = 1
        // lifts y by the full jumpPower. At a progress of 0.5 the phase is back to 0, on the
        // ground between the jumps.
        const float cycles = progress * static_cast<float>(jump.jumpCount);
        const float phase = cycles - std::floor(cycles);
        position.y += jump.jumpPower * 4.0f * phase * (1.0f - phase);
      }
      if (slot.kind == TweenKind::Jump) {
        transform()->position(position);
      } else {
        transform()->localPosition(position);
      }
      return;
    }
  }
}

// Brings a tween to `elapsed`, a total that includes its delay and not a delta. One call can
// therefore cross several stages: with delay 1, duration 2 and elapsed 5 it starts, applies the
// end value and completes. OnPhase, Kill and StepSequence all end tweens through here.
TweenSystem::Step TweenSystem::StepTween(std::uint32_t index, double elapsed) {
  TweenSlot* slot = &_tweens[index];
  const Tween self(index, slot->generation);
  const bool hasTarget = slot->flags & kHasTarget;
  Object* target = hasTarget ? Object::Resolve(slot->target) : nullptr;
  // Checked ahead of the delay, so a tween that is still waiting also ends when its target is
  // destroyed.
  if (hasTarget && !target) {
    ReleaseTween(index);
    return Step::Lost;
  }
  slot->elapsed = elapsed;
  if (elapsed + kTimeEpsilon < slot->delay) return Step::Running;
  if (!(slot->flags & kStarted)) {
    Begin(index);
    if (auto& onStart = _extras[index].onStart) {
      // Moved out before the call, so it runs once and stays alive even if it kills its own tween,
      // which clears the stored callbacks.
      const std::function<void()> call = std::move(onStart);
      onStart = nullptr;
      call();
      // The callback ended this tween. Its slot may already belong to another one, so nothing more
      // may be written to it.
      if (!Slot(self)) return Step::Completed;
      if (hasTarget && !(target = Object::Resolve(_tweens[index].target))) {
        ReleaseTween(index);
        return Step::Lost;
      }
    }
    // Begin and onStart run user code that can grow the pool, so the pointer is taken again.
    slot = &_tweens[index];
  }
  const double run = elapsed - slot->delay;
  // A zero duration counts as done at once, which also keeps the division below from dividing by
  // zero. Thanks to the tolerance, a tween of 0.5 seconds is finished at 0.499995.
  const bool done = slot->duration <= 0 || run + kTimeEpsilon >= slot->duration;
  const float progress =
      done ? 1.0f : Evaluate(slot->ease, static_cast<float>(run / slot->duration));
  Apply(index, target, progress, done);
  if (!done) return Step::Running;
  // A Float setter is user code too and may have killed the tween during Apply; its completion
  // callback must then not run.
  if (!Slot(self)) return Step::Completed;
  // Released before the callback runs, so the callback sees an ended tween and may
  // reuse its slot.
  const std::function<void()> call = std::move(_extras[index].onComplete);
  ReleaseTween(index);
  if (call) call();
  return Step::Completed;
}

// ---- sequences ------------------------------------------------------------------

Sequence TweenSystem::StartSequence() {
  const std::uint32_t index = AcquireSequence();
  const Sequence handle(index, _sequences[index].generation);
  if (_iterationDepth == 0 && _activeSequences.size() == _activeSequences.capacity()) {
    CompactActive();
  }
  _activeSequences.push_back(handle);
  return handle;
}

// Gate for edits to the timeline. Entries are sorted once, at the start, so one added later could
// land out of order. Null means the refusal has been logged and the caller has nothing left to do.
TweenSystem::SequenceSlot* TweenSystem::OpenForChanges(Sequence sequence, const char* operation) {
  SequenceSlot* slot = Slot(sequence);
  if (!slot) {
    Log::Error(std::string("Sequence: ") + operation + " on a sequence that has ended");
    return nullptr;
  }
  if (slot->flags & kStarted) {
    Log::Error(std::string("Sequence: ") + operation +
               " after the sequence started; build it in the frame it is made");
    return nullptr;
  }
  return slot;
}

// Hands a live, unstarted tween over to the sequence at time `at`. A refused tween is left
// unchanged, so it goes on as it was.
bool TweenSystem::Adopt(Sequence sequence, Tween tween, double at) {
  SequenceSlot* slot = Slot(sequence);
  TweenSlot* child = Slot(tween);
  if (!child) {
    Log::Error("Sequence: the tween to place has ended");
    return false;
  }
  if (child->flags & kNested) {
    Log::Error("Sequence: the tween to place is already in a sequence");
    return false;
  }
  if (child->flags & kStarted) {
    Log::Error("Sequence: the tween to place has already started");
    return false;
  }
  // Stays in the standalone list until the next compaction; the flag keeps the
  // standalone pass off it.
  child->flags |= kNested;
  ++_staleEntries;
  slot->entries.push_back({at, tween, nullptr, false});
  // The child's delay lies inside its place: at 1 with delay 0.2 and duration 0.5, it ends at 1.7.
  // Both are read now, so a delay changed after placing does not move what is appended next.
  const float end = static_cast<float>(at) + child->delay + child->duration;
  slot->duration = std::max(slot->duration, end);
  slot->lastStart = static_cast<float>(at);
  return true;
}

void TweenSystem::Append(Sequence sequence, Tween tween) {
  if (SequenceSlot* slot = OpenForChanges(sequence, "Append"))
    Adopt(sequence, tween, slot->duration);
}
void TweenSystem::Join(Sequence sequence, Tween tween) {
  if (SequenceSlot* slot = OpenForChanges(sequence, "Join"))
    Adopt(sequence, tween, slot->lastStart);
}
void TweenSystem::Insert(Sequence sequence, float seconds, Tween tween) {
  if (OpenForChanges(sequence, "Insert")) Adopt(sequence, tween, std::max(0.0f, seconds));
}
void TweenSystem::AppendInterval(Sequence sequence, float seconds) {
  if (SequenceSlot* slot = OpenForChanges(sequence, "AppendInterval")) {
    // Lets a following Join run alongside the interval: with a duration of 1 and an interval of
    // 0.5, Join places at 1 and Append at 1.5.
    slot->lastStart = slot->duration;
    slot->duration += std::max(0.0f, seconds);
  }
}
void TweenSystem::InsertCallback(Sequence sequence, float seconds, std::function<void()> callback) {
  if (SequenceSlot* slot = OpenForChanges(sequence, "InsertCallback")) {
    const float at = std::max(0.0f, seconds);
    slot->entries.push_back({at, Tween(), std::move(callback), false});
    slot->duration = std::max(slot->duration, at);
    slot->lastStart = at;
  }
}
void TweenSystem::AppendCallback(Sequence sequence, std::function<void()> callback) {
  // The current duration is needed before InsertCallback can be called, and that call does the
  // check for a started sequence. The other branch is there to log the error for an ended one.
  if (SequenceSlot* slot = Slot(sequence)) {
    InsertCallback(sequence, slot->duration, std::move(callback));
  } else {
    OpenForChanges(sequence, "AppendCallback");
  }
}
void TweenSystem::SetDelay(Sequence sequence, float seconds) {
  if (SequenceSlot* slot = OpenForChanges(sequence, "SetDelay")) {
    slot->delay = std::max(0.0f, seconds);
  }
}
// Needs only a live sequence, started or not, since it touches no entries; the flag picks the
// delta that OnPhase adds from then on.
void TweenSystem::SetUnscaled(Sequence sequence, bool unscaled) {
  if (SequenceSlot* slot = Slot(sequence)) {
    slot->flags = unscaled ? (slot->flags | kUnscaled) : (slot->flags & ~kUnscaled);
  }
}
void TweenSystem::SetOnComplete(Sequence sequence, std::function<void()> callback) {
  if (SequenceSlot* slot = Slot(sequence)) slot->onComplete = std::move(callback);
}
float TweenSystem::Duration(Sequence sequence) const {
  const SequenceSlot* slot = Slot(sequence);
  return slot ? slot->duration : 0.0f;
}

void TweenSystem::Kill(Sequence sequence, bool complete) {
  const SequenceSlot* slot = Slot(sequence);
  if (!slot) return;
  // A step past the end makes StepSequence run the remaining entries in time order. If a target
  // turns out to be destroyed on the way, the sequence ends there without its completion callback.
  if (complete) {
    StepSequence(sequence.index(), static_cast<double>(slot->delay) + slot->duration + 1.0);
  } else {
    ReleaseSequence(sequence.index(), true);
  }
}

// Brings the timeline to `elapsed`, delay included, and runs what is due in order of time. After a
// long frame several entries can start and finish in one call, each before the next is looked at.
TweenSystem::Step TweenSystem::StepSequence(std::uint32_t index, double elapsed) {
  SequenceSlot& slot = _sequences[index];  // a deque: stable while callbacks run
  const Sequence self(index, slot.generation);
  slot.elapsed = elapsed;
  if (elapsed + kTimeEpsilon < slot.delay) return Step::Running;
  if (!(slot.flags & kStarted)) {
    // Set before any entry runs, so that OpenForChanges refuses edits made from a callback and
    // `entries` cannot grow under the loop below.
    slot.flags |= kStarted;
    // Insertion sort: stable, in place (no allocation), and timelines are short.
    auto& entries = slot.entries;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      for (std::size_t j = i; j > 0 && entries[j - 1].at > entries[j].at; --j) {
        std::swap(entries[j - 1], entries[j]);
      }
    }
  }
  const double local = elapsed - slot.delay;
  bool pending = false;
  for (std::size_t i = 0; i < slot.entries.size(); ++i) {
    SequenceEntry& entry = slot.entries[i];
    if (entry.done) continue;
    // The entries are sorted, so nothing behind this one is due either.
    if (entry.at > local + kTimeEpsilon) {
      pending = true;
      break;
    }
    if (entry.tween.index() == 0) {
      // Marked and emptied before the call: if the callback kills this sequence with `complete`,
      // the inner step passes over this entry and does not run it twice.
      entry.done = true;
      const std::function<void()> call = std::move(entry.callback);
      entry.callback = nullptr;
      if (call) call();
      // The callback ended the sequence, which cleared the entries, so `entry` must not be used
      // any more.
      if (!Slot(self)) return Step::Completed;
      continue;
    }
    if (!Slot(entry.tween)) {
      entry.done = true;
      continue;
    }
    // The child counts from its own place: at local time 1.5, an entry placed at 1 is stepped to
    // 0.5.
    const Step step = StepTween(entry.tween.index(), local - entry.at);
    if (!Slot(self)) return Step::Completed;
    if (step == Step::Lost) {
      // One destroyed target ends the whole timeline; the other tweens are released with it,
      // without callbacks.
      ReleaseSequence(index, true);
      return Step::Lost;
    }
    if (step == Step::Completed) {
      entry.done = true;
    } else {
      pending = true;
    }
  }
  // The length is tested even when nothing is pending, because a trailing interval extends the
  // duration without adding an entry.
  if (pending || local + kTimeEpsilon < slot.duration) return Step::Running;
  const std::function<void()> call = std::move(slot.onComplete);
  // Released before the callback, so it sees an ended sequence. No tweens need releasing, as all
  // entries are done by now.
  ReleaseSequence(index, false);
  if (call) call();
  return Step::Completed;
}

}  // namespace platform::tween
