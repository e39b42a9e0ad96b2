#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/math/Types.h"

namespace platform {

class Engine;
class SceneObject;
class Transform;

/// Copies of templates kept for reuse, one pool per template, per engine. Spawn hands
/// out a free copy when its template has one and instantiates otherwise; Return
/// deactivates a copy and keeps it where it is. Copies are owned by the engine like any
/// scene object; the pool keeps only Refs, so a copy destroyed elsewhere simply drops out.
/// When a template is destroyed (unloaded), every copy of it is destroyed at the start of
/// the next frame. Frame thread only.
class ObjectPool final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::ObjectPool;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input, FramePhase::AfterRoutines);
  explicit ObjectPool(Engine& engine);

  /// The pool of the current engine (created on first use).
  static ObjectPool& Get();

  /// An active copy of `templateObject` at the world `position` and `rotation`, under
  /// `parent` (null: a root object; new copies go to the active scene). A reused copy is
  /// placed before it is activated, so its enable hooks see the final pose. A null
  /// template logs an error and returns nullptr.
  SceneObject* Spawn(const SceneObject* templateObject, const Vec3& position, const Quat& rotation,
                     Transform* parent = nullptr);

  /// Deactivates `copy` at once and keeps it for the next Spawn of its template. An object
  /// the pool did not hand out is destroyed with a warning (the caller is done with it);
  /// a copy already returned is left alone with a warning.
  void Return(SceneObject* copy);
  /// Returns `copy` after `delaySeconds` of game time (at once when not above 0). If the
  /// copy is returned and spawned again meanwhile, the late return does not touch it.
  void Return(SceneObject* copy, float delaySeconds);

  /// Copies of `templateObject` waiting for reuse / handed out and not yet returned.
  std::size_t FreeCount(const SceneObject& templateObject) const;
  std::size_t InUseCount(const SceneObject& templateObject) const;

  void OnPhase(FramePhase phase) override;

 private:
  struct CopyState {
    Ref<SceneObject> object;
    std::uint64_t templateKey = 0;
    // Advances on every spawn, so a delayed return can tell whether it is still current.
    std::uint64_t lease = 0;
    bool free = false;
  };
  struct Pool {
    Ref<const SceneObject> templateObject;
    std::vector<Ref<SceneObject>> free;
  };
  struct DelayedReturn {
    Ref<SceneObject> object;
    std::uint64_t lease = 0;
    double atTime = 0;
  };

  static std::uint64_t KeyOf(ObjectId id);
  CopyState* FindInUse(SceneObject* copy, const char* operation);
  SceneObject* TakeFree(Pool& pool);
  void Release(CopyState& state);
  void DestroyOrphansAndForgetDead();
  void RunDueReturns();
  std::size_t Count(const SceneObject& templateObject, bool free) const;

  std::unordered_map<std::uint64_t, Pool> _pools;        // by template id
  std::unordered_map<std::uint64_t, CopyState> _copies;  // by copy id
  std::vector<DelayedReturn> _delayed;
  std::uint64_t _nextLease = 1;
};

}  // namespace platform
