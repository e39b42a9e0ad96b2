#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
struct TimeState;

/// Runs the routines of one engine. Each belongs to a component; the component's
/// disable or destruction ends it. A routine that stops its own owner while running
/// is ended as soon as it suspends (its frame cannot be destroyed under it).
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `routine` at once up to its first wait and keeps it if it has not ended.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(std::uint64_t id);
  void StopAll(const Component& owner);
  /// One routine step: resumes each routine whose wait is over (snapshot of the list).
  void Step(const TimeState& time);
  bool IsRunning(std::uint64_t id) const;
  std::size_t Count() const;
  /// Ends every routine (engine teardown).
  void Clear();

 private:
  struct Entry {
    std::uint64_t id;
    ObjectId owner;
    Routine::Handle top;
    bool running;
    bool stopRequested;
  };
  void Resume(std::size_t index);
  void Finish(Entry& entry);
  void Compact();

  std::vector<Entry> _entries;
  std::uint64_t _nextId = 0;
  int _stepping = 0;
};

}  // namespace platform
