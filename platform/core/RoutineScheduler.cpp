/*
 * Runs started routines. Each gets an entry with its coroutine and its owner's id, runs at once to
 * its first wait, and is resumed by Step when that wait is over. Finish destroys the coroutine and
 * leaves an empty entry, which Compact erases once no step is under way.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// The wait that counts is the innermost one: if A awaits B and B waits a second, the wait lies in
// B's promise and B is the one to resume.
Routine::Handle Leaf(Routine::Handle top) {
  while (top.promise().child) top = top.promise().child;
  return top;
}

bool WaitIsOver(const RoutineWait& wait, const TimeState& time) {
  // Tested before the kind, so a wait begun in frame 7 ends in frame 8 at the earliest, even
  // WaitSeconds(0), and its predicate is not called in frame 7.
  if (time.frameCount <= wait.frame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameSeconds:
      return time.time >= wait.until;
    case RoutineWait::Kind::RealSeconds:
      return time.realtime >= wait.until;
    case RoutineWait::Kind::Until:
      return wait.predicate();
    case RoutineWait::Kind::While:
      return !wait.predicate();
  }
  return true;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle top = routine.Release();
  if (!top) return {};
  const std::uint64_t id = ++_nextId;
  _entries.push_back({id, owner.id(), top, false, false});
  ++owner._routineCount;
  Resume(_entries.size() - 1);
  Compact();
  return RoutineHandle(IsRunning(id) ? id : 0);
}

void RoutineScheduler::Resume(std::size_t index) {
  Entry* entry = &_entries[index];
  const std::uint64_t id = entry->id;
  entry->running = true;
  Leaf(entry->top).resume();
  // The routine may have started others, which can move the entry.
  auto found = std::find_if(_entries.begin(), _entries.end(),
                            [&](const Entry& candidate) { return candidate.id == id; });
  // Looked up by id because erasing earlier entries shifts the index; the entry itself is kept by
  // Compact while it is marked running.
  entry = &*found;
  entry->running = false;
  if (entry->stopRequested || entry->top.done()) Finish(*entry);
}

void RoutineScheduler::Finish(Entry& entry) {
  if (!entry.top) return;
  entry.top.destroy();
  entry.top = {};
  // The owner may already be gone, and then there is no count to lower.
  if (auto* owner = static_cast<Component*>(Object::Resolve(entry.owner))) --owner->_routineCount;
}

void RoutineScheduler::Stop(std::uint64_t id) {
  for (Entry& entry : _entries) {
    if (entry.id != id || !entry.top) continue;
    if (entry.running) {
      // A coroutine must not be destroyed while it executes, so it is only marked here; Resume
      // finishes it once it gives control back.
      entry.stopRequested = true;
    } else {
      Finish(entry);
    }
  }
  Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (Entry& entry : _entries) {
    if (entry.owner != owner.id() || !entry.top) continue;
    if (entry.running) {
      entry.stopRequested = true;
    } else {
      Finish(entry);
    }
  }
  Compact();
}

void RoutineScheduler::Step(const TimeState& time) {
  // Routines started during the step lie beyond this count; Start has already run them to their
  // first wait.
  const std::size_t count = _entries.size();
  ++_stepping;
  for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
    Entry& entry = _entries[i];
    if (!entry.top || entry.running) continue;
    if (WaitIsOver(Leaf(entry.top).promise().wait, time)) Resume(i);
  }
  --_stepping;
  Compact();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
    return entry.id == id && entry.top && !entry.stopRequested;
  });
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                [](const Entry& entry) { return entry.top; }));
}

void RoutineScheduler::Clear() {
  // Running entries are finished too, so this must not be called from inside a routine.
  for (Entry& entry : _entries) Finish(entry);
  _entries.clear();
}

void RoutineScheduler::Compact() {
  // Ended entries leave only between steps, so a step's indices stay valid.
  if (_stepping > 0) return;
  std::erase_if(_entries, [](const Entry& entry) { return !entry.top && !entry.running; });
}

}  // namespace platform
