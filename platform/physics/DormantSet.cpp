// The dormant set of the physics world: bodies that fell asleep leave the simulation
// (with the constraints of their joints and the contacts they rested on), so that a
// field of idle bodies costs nothing per step; their bounds wait in a tree of our own.
// They come back exactly as they slept, still asleep, whenever the simulation could
// have touched them (an awake or moving body, a trigger or a code move overlaps their
// bounds) or code changes their motion; the simulation then decides whether they wake,
// as it would have had they stayed.
#include "platform/physics/internal/DormantSet.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/internal/LiveCollider.h"
#include "platform/physics/internal/World.h"

namespace platform::physics {

namespace {

// Beyond the contact threshold the step pads the bounds it tests with, what an awake
// body's estimate of its coming motion may miss (damping and torques are left out).
constexpr float kMotionSlack = 0.01f;

// Up to this many triggers, a sleeper's bounds are tested against each of them rather
// than through the broadphase's tree.
constexpr std::size_t kTriggersToScan = 64;

// Calls `visit` once for each of 0..count-1, in bit-reversed order (0, n/2, n/4, 3n/4,
// ...): consecutive indices land far apart.
template <class Visit>
void ForEachSpread(std::size_t count, Visit visit) {
  int bits = 0;
  while ((std::size_t{1} << bits) < count) ++bits;
  for (std::size_t step = 0; step < (std::size_t{1} << bits); ++step) {
    std::size_t index = 0;
    for (int bit = 0; bit < bits; ++bit) index |= ((step >> bit) & 1u) << (bits - 1 - bit);
    if (index < count) visit(index);
  }
}

// A trigger on another body than `sleeper`'s (one on its own body does not keep it).
bool IsForeignTrigger(const Actor* other, const Actor& sleeper) {
  return other && other->kind == ActorKind::Trigger && other->body != sleeper.body;
}

}  // namespace

bool DormantSet::OverlapsForeignTrigger(const Actor& actor) const {
  const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle();
  const std::vector<Actor*>& triggers = _world._triggerActors;
  if (triggers.empty() || !proxy) return false;
  if (triggers.size() <= kTriggersToScan) {
    // What the broadphase's box test would find among the triggers, without walking its
    // tree: a field of fresh sleepers asks once for every body.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    for (const Actor* trigger : triggers) {
      const auto* handle = static_cast<const btDbvtProxy*>(
          trigger->object ? trigger->object->getBroadphaseHandle() : nullptr);
      if (handle && IsForeignTrigger(trigger, actor) && Intersect(handle->leaf->volume, bounds))
        return true;
    }
    return false;
  }
  struct Callback final : btBroadphaseAabbCallback {
    const Actor* self = nullptr;
    bool found = false;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* other = static_cast<const Actor*>(object->getUserPointer());
      if (IsForeignTrigger(other, *self)) found = true;
      return !found;
    }
  };
  Callback callback;
  callback.self = &actor;
  _world._broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, callback);
  return callback.found;
}

void DormantSet::RetireSleepers() {
  _sleepers.clear();
  const auto& bodies = _world._dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    const btRigidBody* rigid = bodies[i];
    if (rigid->isKinematicObject() || rigid->getActivationState() != ISLAND_SLEEPING) continue;
    auto* actor = static_cast<Actor*>(rigid->getUserPointer());
    if (actor && actor->kind == ActorKind::Body) _sleepers.push_back(actor);
  }
  if (_sleepers.empty()) return;

  // Triggers see sleeping bodies, so one under a trigger stays; so does one jointed to a
  // body that stays (a joint is simulated with both its bodies or not at all).
  for (Actor* sleeper : _sleepers) sleeper->retiring = !OverlapsForeignTrigger(*sleeper);
  for (bool changed = true; changed;) {
    changed = false;
    for (Actor* sleeper : _sleepers) {
      if (!sleeper->retiring) continue;
      for (const ConfigurableJoint* joint : sleeper->joints) {
        const Actor* other = JointBuilder::OtherSide(*joint, *sleeper);
        if (other && !other->retiring) {
          sleeper->retiring = false;
          changed = true;
          break;
        }
      }
    }
  }

  std::erase_if(_sleepers, [](const Actor* sleeper) { return !sleeper->retiring; });
  if (_sleepers.empty()) return;
  // Into the tree in an order that spreads neighbours apart: a fresh field falls asleep
  // in one step in the order it was laid out, and the tree, which puts each leaf beside
  // the nearest, grows as deep as the field is long when fed neighbour after neighbour.
  ForEachSpread(_sleepers.size(), [&](std::size_t index) {
    Actor* sleeper = _sleepers[index];
    const btBroadphaseProxy* proxy = sleeper->rigid()->getBroadphaseHandle();
    sleeper->dormantLeaf =
        _tree.insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), sleeper);
  });
  for (Actor* sleeper : _sleepers) {
    sleeper->retiring = false;
    btRigidBody& rigid = *sleeper->rigid();
    _world._joints.Suspend(*sleeper);
    _world._dynamics->removeRigidBody(&rigid);
    if (sleeper->compound) sleeper->compound->DropTree();
    sleeper->inWorld = false;
    sleeper->dormant = true;
    ++_count;
  }
  _world._contacts.HoldPairsOfDormant();
}

void DormantSet::Restore(Actor& actor) {
  // The body comes back with everything it was tied to while asleep: jointed bodies and
  // dormant bodies it touched (a contact needs both sides in the simulation).
  std::vector<Actor*> work{&actor};
  std::vector<Actor*> restored;
  std::vector<ColliderPair> pairs;
  while (!work.empty()) {
    Actor* next = work.back();
    work.pop_back();
    if (!next->dormant) continue;
    _tree.remove(next->dormantLeaf);
    next->dormantLeaf = nullptr;
    next->dormant = false;
    --_count;
    if (next->compound) next->compound->createAabbTreeFromChildren();
    _world.InsertIntoWorld(*next);
    restored.push_back(next);
    for (const ConfigurableJoint* joint : next->joints) {
      if (Actor* other = JointBuilder::OtherSide(*joint, *next); other && other->dormant)
        work.push_back(other);
    }
    for (const ColliderPair& pair : next->heldPairs) {
      for (ObjectId id : {pair.a, pair.b}) {
        Collider* collider = LiveCollider(id);
        if (collider && collider->_actor && collider->_actor->dormant) {
          work.push_back(collider->_actor);
        }
      }
    }
    pairs.insert(pairs.end(), next->heldPairs.begin(), next->heldPairs.end());
    next->heldPairs.clear();
  }
  for (Actor* back : restored) _world._joints.Resume(*back);
  if (!pairs.empty()) _world._contacts.ResumePairs(pairs);
}

void DormantSet::Forget(Actor& actor) {
  if (!actor.dormant) return;
  _tree.remove(actor.dormantLeaf);
  actor.dormantLeaf = nullptr;
  actor.dormant = false;
  actor.heldPairs.clear();
  --_count;
}

const std::vector<Actor*>& DormantSet::Collect(const btVector3& min, const btVector3& max) {
  struct Collector final : btDbvt::ICollide {
    std::vector<Actor*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
      out->push_back(static_cast<Actor*>(leaf->data));
    }
  };
  _hits.clear();
  if (!_tree.m_root) return _hits;
  Collector collect;
  collect.out = &_hits;
  _tree.collideTV(_tree.m_root, btDbvtVolume::FromMM(min, max), collect);
  return _hits;
}

void DormantSet::RestoreOverlapping(const btVector3& min, const btVector3& max) {
  if (_count == 0) return;
  for (Actor* actor : Collect(min, max)) {
    if (actor->dormant) Restore(*actor);
  }
}

void DormantSet::RestoreNearMovers() {
  if (_count == 0) return;
  const float dt = Time::fixedDeltaTime();
  const btVector3 reach(gContactBreakingThreshold + kMotionSlack,
                        gContactBreakingThreshold + kMotionSlack,
                        gContactBreakingThreshold + kMotionSlack);
  // Restored bodies join this list asleep, so they are skipped as they arrive.
  const auto& bodies = _world._dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    const btRigidBody& rigid = *bodies[i];
    const auto* actor = static_cast<const Actor*>(rigid.getUserPointer());
    if (!actor || actor->kind != ActorKind::Body || actor->colliders.empty() || !rigid.isActive()) {
      continue;
    }
    btTransform ahead;
    if (rigid.isKinematicObject()) {
      if (!actor->moving) continue;
      ahead = rigid.getInterpolationWorldTransform();
    } else {
      const btVector3 velocity =
          rigid.getLinearVelocity() +
          (rigid.getGravity() + rigid.getTotalForce() * rigid.getInvMass()) * dt;
      btTransformUtil::integrateTransform(rigid.getWorldTransform(), velocity,
                                          rigid.getAngularVelocity(), dt, ahead);
    }
    btVector3 min, max, aheadMin, aheadMax;
    rigid.getCollisionShape()->getAabb(rigid.getWorldTransform(), min, max);
    rigid.getCollisionShape()->getAabb(ahead, aheadMin, aheadMax);
    min.setMin(aheadMin);
    max.setMax(aheadMax);
    RestoreOverlapping(min - reach, max + reach);
  }
}

}  // namespace platform::physics
