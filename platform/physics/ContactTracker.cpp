// Contact and trigger bookkeeping of the physics world: after each step the touching
// pairs of colliders are compared with those of the step before; pairs that appeared
// raise begin (enter) and pairs that vanished raise end (exit). The notifications are
// queued and delivered in the PhysicsEvents phase, never from inside the solver, in the
// order of the colliders' registration with the world.
#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>
#include <array>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/LiveCollider.h"
#include "platform/physics/internal/ShapeOverlap.h"
#include "platform/physics/internal/World.h"

namespace platform::physics {

namespace {

// Bodies closer than this count as touching; Bullet keeps points up to twice as far,
// so a resting contact does not flicker on and off.
constexpr float kContactOffset = 0.01f;

Collider* ChildCollider(const Actor& actor, int index) {
  if (index >= 0 && index < static_cast<int>(actor.colliders.size())) return actor.colliders[index];
  return actor.colliders.size() == 1 ? actor.colliders.front() : nullptr;
}

Vec3 VelocityAt(const btCollisionObject* object, const btVector3& point) {
  const btRigidBody* rigid = btRigidBody::upcast(object);
  const auto* actor = static_cast<const Actor*>(object->getUserPointer());
  if (!rigid || !actor || actor->kind != ActorKind::Body) return Vec3(0.0f);
  const btVector3 arm = point - rigid->getCenterOfMassPosition();
  return ToVec3(actor->stepVelocity + actor->stepAngularVelocity.cross(arm));
}

// The simulation does not collide two bodies that are both at rest (asleep or static),
// so such a pair keeps the contact it had while their bounds still overlap.
bool RestingPairHolds(const ColliderPair& pair) {
  const Collider* a = LiveCollider(pair.a);
  const Collider* b = LiveCollider(pair.b);
  if (pair.trigger || !a || !b || !a->actor() || !b->actor()) return false;
  const btCollisionObject* objects[2] = {a->actor()->object.get(), b->actor()->object.get()};
  for (const btCollisionObject* object : objects) {
    if (!object || !object->getBroadphaseHandle()) return false;
    if (!object->isStaticObject() && object->isActive()) return false;
  }
  const btBroadphaseProxy* first = objects[0]->getBroadphaseHandle();
  const btBroadphaseProxy* second = objects[1]->getBroadphaseHandle();
  return TestAabbAgainstAabb2(first->m_aabbMin, first->m_aabbMax, second->m_aabbMin,
                              second->m_aabbMax);
}

bool SamePair(const ColliderPair& x, const ColliderPair& y) {
  return x.orderA == y.orderA && x.orderB == y.orderB && x.trigger == y.trigger;
}

}  // namespace

ColliderPair ContactTracker::MakePair(const Collider& first, const Collider& second, bool trigger) {
  const bool firstIsLower = first._registration < second._registration;
  const Collider& lower = firstIsLower ? first : second;
  const Collider& higher = firstIsLower ? second : first;
  ColliderPair pair;
  pair.a = lower.id();
  pair.b = higher.id();
  pair.orderA = lower._registration;
  pair.orderB = higher._registration;
  pair.trigger = trigger;
  pair.aIsBody0 = firstIsLower;
  return pair;
}

namespace {

bool HearsTriggers(const SceneObject& object) {
  for (const auto& component : object.components()) {
    if (component->hookMask() & kHookTrigger) return true;
  }
  return false;
}

// The actor's colliders with their shapes, or nothing while the actor has no compound
// of them (a body without colliders).
bool HasChildShapes(const Actor& actor, const btCollisionObject& object) {
  return actor.compound && object.getCollisionShape() == actor.compound.get() &&
         actor.compound->getNumChildShapes() == static_cast<int>(actor.colliders.size());
}

}  // namespace

bool ContactTracker::PairOrder(const ColliderPair& x, const ColliderPair& y) {
  if (x.orderA != y.orderA) return x.orderA < y.orderA;
  if (x.orderB != y.orderB) return x.orderB < y.orderB;
  return x.trigger < y.trigger;
}

// Those on its own object and on its body's hear it, as ForEachListener delivers. Whether
// they are enabled does not matter here: a listener enabled while an overlap lasts must
// not hear an enter the collider had before.
bool ContactTracker::HasTriggerListener(Collider& collider) const {
  if (collider._heardStep == _step) return collider._heard;
  const SceneObject* own = collider.sceneObject();
  bool heard = HearsTriggers(*own);
  if (!heard) {
    const RigidBody* body = collider.attachedRigidbody();
    heard = body && body->sceneObject() != own && HearsTriggers(*body->sceneObject());
  }
  collider._heardStep = _step;
  collider._heard = heard;
  return heard;
}

bool ContactTracker::TestTriggerPair(btCollisionDispatcher& dispatcher,
                                     const btCollisionObject& object0,
                                     const btCollisionObject& object1) {
  const auto* actor0 = static_cast<const Actor*>(object0.getUserPointer());
  const auto* actor1 = static_cast<const Actor*>(object1.getUserPointer());
  if (!actor0 || !actor1) return false;
  if (actor0->kind != ActorKind::Trigger && actor1->kind != ActorKind::Trigger) return false;
  if (!dispatcher.needsCollision(&object0, &object1)) return true;
  if (!HasChildShapes(*actor0, object0) || !HasChildShapes(*actor1, object1)) return true;
  const btCompoundShape& compound0 = *actor0->compound;
  const btCompoundShape& compound1 = *actor1->compound;
  for (std::size_t i = 0; i < actor0->colliders.size(); ++i) {
    Collider& collider0 = *actor0->colliders[i];
    const bool heard0 = HasTriggerListener(collider0);
    const int child0 = static_cast<int>(i);
    const btCollisionShape& shape0 = *compound0.getChildShape(child0);
    btTransform pose0;
    btVector3 low0, high0;
    bool placed0 = false;
    for (std::size_t j = 0; j < actor1->colliders.size(); ++j) {
      Collider& collider1 = *actor1->colliders[j];
      // An overlap no component hears needs no test: its events would reach no one.
      if (!heard0 && !HasTriggerListener(collider1)) continue;
      const int child1 = static_cast<int>(j);
      const btCollisionShape& shape1 = *compound1.getChildShape(child1);
      if (!World::ChildPairCollides(&shape0, &shape1)) continue;
      if (!placed0) {
        pose0 = object0.getWorldTransform() * compound0.getChildTransform(child0);
        shape0.getAabb(pose0, low0, high0);
        placed0 = true;
      }
      const btTransform pose1 = object1.getWorldTransform() * compound1.getChildTransform(child1);
      btVector3 low1, high1;
      shape1.getAabb(pose1, low1, high1);
      if (!TestAabbAgainstAabb2(low0, high0, low1, high1)) continue;
      if (!ShapesOverlap(shape0, pose0, shape1, pose1)) continue;
      _triggerOverlaps.push_back(MakePair(collider0, collider1, true));
    }
  }
  return true;
}

void ContactTracker::CollectPairs() {
  _scratchPairs.clear();
  const int manifolds = _world._dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = _world._dispatcher->getManifoldByIndexInternal(i);
    const int count = manifold->getNumContacts();
    if (count == 0) continue;
    const auto* actor0 = static_cast<const Actor*>(manifold->getBody0()->getUserPointer());
    const auto* actor1 = static_cast<const Actor*>(manifold->getBody1()->getUserPointer());
    // Only pairs of real bodies have manifolds: trigger overlaps come from their tests.
    if (!actor0 || !actor1) continue;
    float nearest = manifold->getContactPoint(0).getDistance();
    for (int p = 1; p < count; ++p)
      nearest = std::min(nearest, manifold->getContactPoint(p).getDistance());
    if (nearest >= kContactOffset) continue;
    const btManifoldPoint& point = manifold->getContactPoint(0);
    Collider* collider0 = ChildCollider(*actor0, point.m_index0);
    Collider* collider1 = ChildCollider(*actor1, point.m_index1);
    if (!collider0 || !collider1) continue;
    // A manifold made before a layer change may linger until the shapes part.
    if (!_world._owner.layers().Collides(collider0->sceneObject()->layer(),
                                         collider1->sceneObject()->layer())) {
      continue;
    }
    ColliderPair pair = MakePair(*collider0, *collider1, false);
    pair.manifold = manifold;
    pair.found = static_cast<std::uint32_t>(_scratchPairs.size());
    _scratchPairs.push_back(pair);
  }
  for (ColliderPair& pair : _triggerOverlaps) {
    pair.found = static_cast<std::uint32_t>(_scratchPairs.size());
    _scratchPairs.push_back(pair);
  }
  _triggerOverlaps.clear();
  ++_step;
  const auto less = &ContactTracker::PairOrder;
  // Of a pair's several manifolds the first found describes the contact (the order a
  // stable sort keeps, without the buffer it takes).
  std::sort(_scratchPairs.begin(), _scratchPairs.end(),
            [less](const ColliderPair& x, const ColliderPair& y) {
              if (less(x, y)) return true;
              if (less(y, x)) return false;
              return x.found < y.found;
            });
  _scratchPairs.erase(std::unique(_scratchPairs.begin(), _scratchPairs.end(), SamePair),
                      _scratchPairs.end());

  // Merge the sorted lists: new pairs begin, missing pairs end.
  std::size_t oldIndex = 0;
  std::size_t newIndex = 0;
  while (oldIndex < _pairs.size() || newIndex < _scratchPairs.size()) {
    const bool takeOld =
        newIndex == _scratchPairs.size() ||
        (oldIndex < _pairs.size() && less(_pairs[oldIndex], _scratchPairs[newIndex]));
    const bool takeNew =
        oldIndex == _pairs.size() ||
        (newIndex < _scratchPairs.size() && less(_scratchPairs[newIndex], _pairs[oldIndex]));
    if (takeOld) {
      const ColliderPair& ended = _pairs[oldIndex++];
      if (RestingPairHolds(ended)) {
        _heldOver.push_back(ended);
        continue;
      }
      PendingEvent event;
      event.a = ended.a;
      event.b = ended.b;
      event.trigger = ended.trigger;
      event.begin = false;
      _events.push_back(std::move(event));
    } else if (takeNew) {
      const ColliderPair& began = _scratchPairs[newIndex++];
      PendingEvent event;
      event.a = began.a;
      event.b = began.b;
      event.trigger = began.trigger;
      event.begin = true;
      if (!began.trigger) {
        Collider* a = LiveCollider(began.a);
        Collider* b = LiveCollider(began.b);
        if (a && b) event.contact = MakeContact(*began.manifold, *a, *b, began.aIsBody0);
      }
      _events.push_back(std::move(event));
    } else {
      ++oldIndex;
      ++newIndex;
    }
  }
  for (ColliderPair& pair : _scratchPairs) pair.manifold = nullptr;
  _pairs.swap(_scratchPairs);
  if (!_heldOver.empty()) {
    _pairs.insert(_pairs.end(), _heldOver.begin(), _heldOver.end());
    _heldOver.clear();
    std::sort(_pairs.begin(), _pairs.end(), &ContactTracker::PairOrder);
  }
}

Contact ContactTracker::MakeContact(const btPersistentManifold& manifold, Collider& self,
                                    Collider& other, bool selfIsBody0) const {
  Contact contact;
  contact.collider = &other;
  contact.thisCollider = &self;
  const btCollisionObject* selfObject = selfIsBody0 ? manifold.getBody0() : manifold.getBody1();
  const btCollisionObject* otherObject = selfIsBody0 ? manifold.getBody1() : manifold.getBody0();
  // Bullet's normal points from body 1 towards body 0.
  const float towardsSelf = selfIsBody0 ? 1.0f : -1.0f;
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    ContactPoint out;
    out.point = ToVec3((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
    out.normal = ToVec3(point.m_normalWorldOnB) * towardsSelf;
    out.separation = point.getDistance();
    contact.impulse += out.normal * point.getAppliedImpulse();
    contact.points.push_back(out);
  }
  if (!contact.points.empty()) {
    contact.normal = contact.points.front().normal;
    const btVector3 at = ToBullet(contact.points.front().point);
    contact.relativeVelocity = VelocityAt(otherObject, at) - VelocityAt(selfObject, at);
  }
  return contact;
}

void ContactTracker::HoldPairsOfDormant() {
  std::size_t kept = 0;
  for (const ColliderPair& pair : _pairs) {
    bool held = false;
    Actor* sides[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
      Collider* collider = LiveCollider(side == 0 ? pair.a : pair.b);
      sides[side] = collider ? collider->_actor : nullptr;
    }
    for (int side = 0; side < 2; ++side) {
      Actor* actor = sides[side];
      if (!actor || !actor->dormant || (side == 1 && actor == sides[0])) continue;
      actor->heldPairs.push_back(pair);
      held = true;
    }
    if (!held) _pairs[kept++] = pair;
  }
  _pairs.resize(kept);
}

void ContactTracker::ResumePairs(std::vector<ColliderPair>& pairs) {
  // Pairs of colliders that left the world (or re-registered) while held are void.
  auto current = [this](ObjectId id, std::uint64_t order) {
    const Collider* collider = LiveCollider(id);
    return collider && _world.Owns(collider->_world) && collider->_registration == order;
  };
  for (const ColliderPair& pair : pairs) {
    if (current(pair.a, pair.orderA) && current(pair.b, pair.orderB)) _pairs.push_back(pair);
  }
  std::sort(_pairs.begin(), _pairs.end(), &ContactTracker::PairOrder);
  _pairs.erase(std::unique(_pairs.begin(), _pairs.end(), SamePair), _pairs.end());
}

void ContactTracker::ForgetPairsOf(const Collider& collider) {
  const ObjectId id = collider.id();
  std::erase_if(_pairs, [id](const ColliderPair& pair) { return pair.a == id || pair.b == id; });
  std::erase_if(_events,
                [id](const PendingEvent& event) { return event.a == id || event.b == id; });
}

namespace {

// The ids of a handful of listeners, kept on the stack; a crowded object spills over.
class ListenerIds {
 public:
  void Add(ObjectId id) {
    if (_count < _near.size()) {
      _near[_count++] = id;
    } else {
      _far.push_back(id);
    }
  }
  template <class Visit>
  bool ForEach(Visit&& visit) const {
    for (std::size_t i = 0; i < _count; ++i) {
      if (!visit(_near[i])) return false;
    }
    for (ObjectId id : _far) {
      if (!visit(id)) return false;
    }
    return true;
  }

 private:
  std::array<ObjectId, 24> _near{};
  std::size_t _count = 0;
  std::vector<ObjectId> _far;
};

// The objects that hear about a collider's overlaps: its own and its body's. Only
// components whose type overrides the hooks (`hook`) are told; the others' are empty.
template <class Call>
void ForEachListener(Collider& self, std::uint32_t hook, Call&& call) {
  ListenerIds listeners;
  SceneObject* own = self.sceneObject();
  for (const auto& component : own->components()) {
    if (component->hookMask() & hook) listeners.Add(component->id());
  }
  if (RigidBody* body = self.attachedRigidbody(); body && body->sceneObject() != own) {
    for (const auto& component : body->sceneObject()->components()) {
      if (component->hookMask() & hook) listeners.Add(component->id());
    }
  }
  // By id: a hook may destroy any listener, or the colliders themselves.
  listeners.ForEach([&call](ObjectId id) {
    auto* component = static_cast<Component*>(Object::Resolve(id));
    return !component || !component->isActiveAndEnabled() || call(*component);
  });
}

void DeliverTrigger(Collider& self, Collider& other, bool enter) {
  const ObjectId otherId = other.id();
  ForEachListener(self, kHookTrigger, [&](Component& component) {
    Collider* still = LiveCollider(otherId);
    if (!still) return false;
    if (enter) {
      component.OnTriggerEnter(*still);
    } else {
      component.OnTriggerExit(*still);
    }
    return true;
  });
}

void DeliverContact(Collider& self, const Contact& contact, bool begin) {
  const ObjectId otherId = contact.collider->id();
  const ObjectId selfId = self.id();
  ForEachListener(self, kHookContact, [&](Component& component) {
    if (!LiveCollider(otherId) || !LiveCollider(selfId)) return false;
    if (begin) {
      component.OnContactBegin(contact);
    } else {
      component.OnContactEnd(contact);
    }
    return true;
  });
}

}  // namespace

void ContactTracker::DeliverEvents() {
  // Hooks may queue nothing here (events are collected by the step), so the list is
  // swapped out and back to keep its storage.
  std::vector<PendingEvent> events;
  events.swap(_delivering);
  events.clear();
  events.swap(_events);
  auto live = [this](ObjectId id) {
    Collider* collider = LiveCollider(id);
    return collider && _world.Owns(collider->_world) ? collider : nullptr;
  };
  for (PendingEvent& event : events) {
    Collider* a = live(event.a);
    Collider* b = live(event.b);
    if (!a || !b) continue;
    if (event.trigger) {
      DeliverTrigger(*a, *b, event.begin);
      a = live(event.a);
      b = live(event.b);
      if (a && b) DeliverTrigger(*b, *a, event.begin);
      continue;
    }
    // One contact, turned round in place for the other side once the first has heard it.
    Contact& contact = event.contact;
    contact.collider = b;
    contact.thisCollider = a;
    contact.rigidbody = b->attachedRigidbody();
    RigidBody* bodyOfA = a->attachedRigidbody();
    DeliverContact(*a, contact, event.begin);
    a = live(event.a);
    b = live(event.b);
    if (!a || !b) continue;
    contact.collider = a;
    contact.thisCollider = b;
    contact.rigidbody = bodyOfA;
    contact.normal = -contact.normal;
    contact.relativeVelocity = -contact.relativeVelocity;
    contact.impulse = -contact.impulse;
    for (ContactPoint& point : contact.points) point.normal = -point.normal;
    DeliverContact(*b, contact, event.begin);
  }
  events.clear();
  _delivering.swap(events);
}

}  // namespace platform::physics
