/*
 * Recycles copies of template objects: Spawn pops a deactivated copy off its template's free list
 * or instantiates a new one, and Return switches a copy off and pushes it back. Pools are keyed by
 * template id and copy records by copy id; a record's free flag and its pool's free list change
 * together. Each spawn stamps a new lease on the record, which a delayed return compares before
 * acting. The Input phase clears out copies whose template is gone, and AfterRoutines carries out
 * the delayed returns that are due.
 */
#include "platform/pool/ObjectPool.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

ObjectPool::ObjectPool(Engine& /*engine*/) {}

ObjectPool& ObjectPool::Get() {
  return Engine::Current().GetSystem<ObjectPool>();
}

// Index 2 with generation 3 gives 0x200000003, so an object that reuses a slot under a new
// generation does not match the old entry.
std::uint64_t ObjectPool::KeyOf(ObjectId id) {
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

SceneObject* ObjectPool::Spawn(const SceneObject* templateObject, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
  if (!templateObject) {
    Log::Error("ObjectPool.Spawn: no template was given");
    return nullptr;
  }
  const std::uint64_t templateKey = KeyOf(templateObject->id());
  Pool& pool = _pools[templateKey];
  pool.templateObject = templateObject;

  if (SceneObject* reused = TakeFree(pool)) {
    CopyState& state = _copies[KeyOf(reused->id())];
    state.free = false;
    state.lease = _nextLease++;
    reused->transform()->SetParent(parent, false);
    reused->transform()->SetPositionAndRotation(position, rotation);
    reused->SetActive(true);
    return reused;
  }

  SceneObject* copy = SceneObject::Instantiate(*templateObject, position, rotation, parent);
  _copies[KeyOf(copy->id())] = CopyState{copy, templateKey, _nextLease++, false};
  return copy;
}

// Takes the copy returned last. Copies destroyed while they waited are discarded here as they
// surface, so nothing has to search the free lists when one dies.
SceneObject* ObjectPool::TakeFree(Pool& pool) {
  while (!pool.free.empty()) {
    SceneObject* candidate = pool.free.back().Get();
    pool.free.pop_back();
    if (candidate && !candidate->IsDestroying()) return candidate;
  }
  return nullptr;
}

// A null result means the case is already dealt with, so callers just stop. Otherwise the pointer
// refers into _copies and holds until that record is erased.
ObjectPool::CopyState* ObjectPool::FindInUse(SceneObject* copy, const char* operation) {
  if (!copy) {
    Log::Warning(std::string("ObjectPool.") + operation + ": no object was given");
    return nullptr;
  }
  auto found = _copies.find(KeyOf(copy->id()));
  if (found == _copies.end()) {
    Log::Warning(std::string("ObjectPool.") + operation + ": " + copy->name() +
                 " was not spawned by the pool; destroying it");
    Object::Destroy(copy);
    return nullptr;
  }
  if (found->second.free) {
    Log::Warning(std::string("ObjectPool.") + operation + ": " + copy->name() +
                 " was already returned");
    return nullptr;
  }
  return &found->second;
}

void ObjectPool::Return(SceneObject* copy) {
  if (CopyState* state = FindInUse(copy, "Return")) Release(*state);
}

void ObjectPool::Return(SceneObject* copy, float delaySeconds) {
  // Written as a negation so that a NaN delay also returns the copy at once.
  if (!(delaySeconds > 0)) {
    Return(copy);
    return;
  }
  if (CopyState* state = FindInUse(copy, "Return")) {
    _delayed.push_back({copy, state->lease, Time::time() + delaySeconds});
  }
}

void ObjectPool::Release(CopyState& state) {
  SceneObject* copy = state.object.Get();
  if (!copy || copy->IsDestroying()) return;
  auto pool = _pools.find(state.templateKey);
  if (pool == _pools.end() || !pool->second.templateObject) {
    Object::Destroy(copy);
    return;
  }
  // Flagged before the deactivation, so a disable hook that returns this copy again gets the
  // warning instead of a second entry in the free list. It is listed only afterwards, so a Spawn
  // from such a hook cannot pick it.
  state.free = true;
  copy->SetActive(false);
  pool->second.free.push_back(copy);
}

void ObjectPool::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) DestroyOrphansAndForgetDead();
  if (phase == FramePhase::AfterRoutines) RunDueReturns();
}

void ObjectPool::DestroyOrphansAndForgetDead() {
  for (auto it = _copies.begin(); it != _copies.end();) {
    SceneObject* copy = it->second.object.Get();
    auto pool = _pools.find(it->second.templateKey);
    const bool orphan = pool == _pools.end() || !pool->second.templateObject;
    if (copy && orphan) Object::Destroy(copy);
    it = (!copy || orphan) ? _copies.erase(it) : std::next(it);
  }
  std::erase_if(_pools, [](const auto& entry) { return !entry.second.templateObject; });
}

void ObjectPool::RunDueReturns() {
  if (_delayed.empty()) return;
  const double now = Time::time();
  // Taken out first: a copy's disable hooks may ask for further delayed returns.
  std::vector<DelayedReturn> due;
  std::erase_if(_delayed, [&](const DelayedReturn& entry) {
    if (entry.atTime > now) return false;
    due.push_back(entry);
    return true;
  });
  for (const DelayedReturn& entry : due) {
    SceneObject* copy = entry.object.Get();
    if (!copy) continue;
    auto state = _copies.find(KeyOf(copy->id()));
    // A return queued under lease 5 does nothing if the copy has since been returned and spawned
    // again under lease 9.
    if (state != _copies.end() && !state->second.free && state->second.lease == entry.lease) {
      Release(state->second);
    }
  }
}

// Walks the records of every template's copies, so the cost grows with the whole pool. Destroyed
// copies not yet swept are left out.
std::size_t ObjectPool::Count(const SceneObject& templateObject, bool free) const {
  const std::uint64_t templateKey = KeyOf(templateObject.id());
  std::size_t count = 0;
  for (const auto& [key, state] : _copies) {
    if (state.templateKey == templateKey && state.free == free && state.object) ++count;
  }
  return count;
}

std::size_t ObjectPool::FreeCount(const SceneObject& templateObject) const {
  return Count(templateObject, true);
}

std::size_t ObjectPool::InUseCount(const SceneObject& templateObject) const {
  return Count(templateObject, false);
}

}  // namespace platform
