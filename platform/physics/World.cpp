// The simulation of one physics world: construction, registration of colliders, bodies
// and joints, and the structure they form (compound shapes, body settings, membership of
// the Bullet world). The step lives in WorldStep.cpp, the other rooms in their own files.
#include "platform/physics/internal/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/SolverRows.h"

namespace platform::physics {

namespace {

// The library's default aligned allocator pads every block by a pointer and the
// alignment (some 32 bytes on each of the dozen blocks a body takes); the C allocator
// already aligns as most blocks need. Blocks come zeroed, as the default gives them.
void* AlignedAllocate(std::size_t size, int alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  if (align <= alignof(std::max_align_t)) return std::calloc(1, size);
  void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
  if (block) std::memset(block, 0, size);
  return block;
}

void AlignedFree(void* block) {
  std::free(block);
}

// Installed before main, before the library allocates anything: no block may be freed
// by another allocator than the one that made it.
const struct AllocatorInstall {
  AllocatorInstall() { btAlignedAllocSetCustomAligned(&AlignedAllocate, &AlignedFree); }
} kAllocatorInstall;

constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& geometry) {
  switch (geometry.kind) {
    case ColliderGeometry::Kind::Box:
      // Boxes keep their corners sharp: the margin is taken from inside the box.
      return std::make_unique<btBoxShape>(ToBullet(geometry.halfExtents));
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(geometry.radius);
    case ColliderGeometry::Kind::Capsule:
      break;
  }
  const float height = 2.0f * geometry.halfHeight;
  switch (geometry.axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(geometry.radius, height);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(geometry.radius, height);
    default:
      return std::make_unique<btCapsuleShape>(geometry.radius, height);
  }
}

// Gives `shape` the dimensions MakeShape would build for `geometry`, in place, so the
// object keeps its pairs and no memory changes hands. False when the kind (or the
// capsule's axis) differs: then only a new shape will do.
bool Reshape(btCollisionShape& shape, const ColliderGeometry& geometry) {
  void* user = shape.getUserPointer();
  switch (geometry.kind) {
    case ColliderGeometry::Kind::Box:
      if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
      static_cast<btBoxShape&>(shape) = btBoxShape(ToBullet(geometry.halfExtents));
      break;
    case ColliderGeometry::Kind::Sphere:
      if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
      static_cast<btSphereShape&>(shape) = btSphereShape(geometry.radius);
      break;
    case ColliderGeometry::Kind::Capsule: {
      if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
      if (static_cast<btCapsuleShape&>(shape).getUpAxis() != geometry.axis) return false;
      const float height = 2.0f * geometry.halfHeight;
      switch (geometry.axis) {
        case 0:
          static_cast<btCapsuleShapeX&>(shape) = btCapsuleShapeX(geometry.radius, height);
          break;
        case 2:
          static_cast<btCapsuleShapeZ&>(shape) = btCapsuleShapeZ(geometry.radius, height);
          break;
        default:
          static_cast<btCapsuleShape&>(shape) = btCapsuleShape(geometry.radius, height);
          break;
      }
      break;
    }
  }
  shape.setUserPointer(user);
  return true;
}

int IslandOf(const btTypedConstraint* constraint) {
  const int first = constraint->getRigidBodyA().getIslandTag();
  return first >= 0 ? first : constraint->getRigidBodyB().getIslandTag();
}

struct EarlierIsland {
  bool operator()(const btTypedConstraint* x, const btTypedConstraint* y) const {
    return IslandOf(x) < IslandOf(y);
  }
};

// Gathers the awake islands the island manager hands out (bodies, the contacts that
// need a response, and the island's constraints) into one batch for the solver. Islands
// share nothing, so one batch solves each exactly as a batch of its own would.
class IslandBatch final : public btSimulationIslandManager::IslandCallback {
 public:
  /// `sorted` holds the world's constraints ordered by island.
  void Begin(btTypedConstraint** sorted, int count, int islands) {
    _sorted = sorted;
    _count = count;
    _first.assign(static_cast<std::size_t>(islands) + 1, -1);
    _size.assign(static_cast<std::size_t>(islands) + 1, 0);
    for (int i = 0; i < count; ++i) {
      const int island = IslandOf(sorted[i]);
      if (island < 0 || island > islands) continue;
      const auto at = static_cast<std::size_t>(island);
      if (_first[at] < 0) _first[at] = i;
      ++_size[at];
    }
    _bodies.clear();
    _manifolds.clear();
    _constraints.clear();
  }

  void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                     int numManifolds, int islandId) override {
    _bodies.insert(_bodies.end(), bodies, bodies + numBodies);
    _manifolds.insert(_manifolds.end(), manifolds, manifolds + numManifolds);
    if (islandId < 0) {
      _constraints.insert(_constraints.end(), _sorted, _sorted + _count);
      return;
    }
    const auto at = static_cast<std::size_t>(islandId);
    if (at >= _first.size() || _first[at] < 0) return;
    btTypedConstraint** first = _sorted + _first[at];
    _constraints.insert(_constraints.end(), first, first + _size[at]);
  }

  void Solve(btConstraintSolver& solver, const btContactSolverInfo& info, btIDebugDraw* draw,
             btDispatcher* dispatcher) {
    if (_bodies.empty()) return;
    solver.solveGroup(_bodies.data(), static_cast<int>(_bodies.size()),
                      _manifolds.empty() ? nullptr : _manifolds.data(),
                      static_cast<int>(_manifolds.size()),
                      _constraints.empty() ? nullptr : _constraints.data(),
                      static_cast<int>(_constraints.size()), info, draw, dispatcher);
  }

 private:
  btTypedConstraint** _sorted = nullptr;
  int _count = 0;
  std::vector<int> _first;
  std::vector<int> _size;
  std::vector<btCollisionObject*> _bodies;
  std::vector<btPersistentManifold*> _manifolds;
  std::vector<btTypedConstraint*> _constraints;
};

// The library's own world finds each island's constraints by scanning all of them, which
// is quadratic in a field of thousands of awake jointed stems; this one indexes them once
// per step. Constraints are ordered by island with the library's own sort, so every
// island sees its rows in the order it always did.
//
// It also knows where each body and constraint sits in its arrays, so that taking one
// out is a swap with the last, the library's own removal, without its linear search:
// a field of thousands of sleepers leaves in one step.
class IslandBatchWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteBody(body);
  }

  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteBody(body);
  }

  void removeRigidBody(btRigidBody* body) override {
    if (!SwapOut(m_nonStaticRigidBodies, body, &btCollisionObject::getUserIndex3,
                 &btCollisionObject::setUserIndex3)) {
      btDiscreteDynamicsWorld::removeRigidBody(body);
      return;
    }
    btCollisionWorld::removeCollisionObject(body);
  }

  void addConstraint(btTypedConstraint* constraint, bool disableCollisions) override {
    constraint->setUserConstraintId(m_constraints.size());
    // The fixed body every joint to the world shares never collides, so it keeps no
    // list of them: the library searches that list linearly on every add and removal.
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    btRigidBody& a = constraint->getRigidBodyA();
    btRigidBody& b = constraint->getRigidBodyB();
    const bool toWorld = &a == &fixed || &b == &fixed;
    btDiscreteDynamicsWorld::addConstraint(constraint, disableCollisions && !toWorld);
    if (disableCollisions && toWorld) (&a == &fixed ? b : a).addConstraintRef(constraint);
  }

  void removeConstraint(btTypedConstraint* constraint) override {
    if (!SwapOut(m_constraints, constraint, &btTypedConstraint::getUserConstraintId,
                 &btTypedConstraint::setUserConstraintId)) {
      btDiscreteDynamicsWorld::removeConstraint(constraint);
      return;
    }
    constraint->getRigidBodyA().removeConstraintRef(constraint);
    constraint->getRigidBodyB().removeConstraintRef(constraint);
  }

 protected:
  void solveConstraints(btContactSolverInfo& info) override {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(EarlierIsland());
    btTypedConstraint** sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    _batch.Begin(sorted, m_sortedConstraints.size(), getNumCollisionObjects());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &_batch);
    _batch.Solve(*m_constraintSolver, info, getDebugDrawer(), getDispatcher());
    m_constraintSolver->allSolved(info, getDebugDrawer());
  }

 private:
  // Takes `item` out of `array` as the library's removal would, at the place it noted
  // (read with `get`, kept with `set`); false when the note is stale.
  template <class T, class Item, class Get, class Set>
  static bool SwapOut(btAlignedObjectArray<T*>& array, Item* item, Get get, Set set) {
    const int at = (item->*get)();
    if (at < 0 || at >= array.size() || array[at] != item) return false;
    array.removeAtIndex(at);
    if (at < array.size()) (array[at]->*set)(at);
    (item->*set)(-1);
    return true;
  }

  void NoteBody(btRigidBody* body) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    if (last >= 0 && m_nonStaticRigidBodies[last] == body) body->setUserIndex3(last);
  }

  IslandBatch _batch;
};

// Every shape is a compound, so these two process-wide hooks see every pair of
// colliders; they find each collider's world through the collider, so one setting
// serves every world.
void InstallLayerHooks(bool (*collides)(const btCollisionShape*, const btCollisionShape*)) {
  static std::once_flag installed;
  std::call_once(installed, [collides] {
    gCompoundChildShapePairCallback = collides;
    gCompoundCompoundChildShapePairCallback = collides;
  });
}

}  // namespace

// The dispatcher of one world: a pair with a trigger goes to the contact tracker's
// overlap test, every other pair through the library's contact generation.
class WorldDispatcher final : public btCollisionDispatcher {
 public:
  WorldDispatcher(btCollisionConfiguration* configuration, ContactTracker& contacts)
      : btCollisionDispatcher(configuration), _contacts(contacts) {
    setNearCallback(&WorldDispatcher::Near);
  }

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                   const btDispatcherInfo& info) {
    const auto& object0 = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& object1 = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto& self = static_cast<WorldDispatcher&>(dispatcher);
    if (self._contacts.TestTriggerPair(dispatcher, object0, object1)) return;
    defaultNearCallback(pair, dispatcher, info);
  }

  ContactTracker& _contacts;
};

// ---------------------------------------------------------------------------------------
// Construction

World::World(PhysicsWorld& owner) : _owner(owner) {
  _configuration = std::make_unique<btDefaultCollisionConfiguration>();
  _dispatcher = std::make_unique<WorldDispatcher>(_configuration.get(), _contacts);
  _pairs = std::make_unique<PairCache>();
  _broadphase = std::make_unique<btDbvtBroadphase>(_pairs.get());
  _solver = std::make_unique<LaneRowSolver>();
  _dynamics = std::make_unique<IslandBatchWorld>(_dispatcher.get(), _broadphase.get(),
                                                 _solver.get(), _configuration.get());
  _dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Sleeping bodies keep their bounds: refreshing every body each step is what makes a
  // field of idle pegs expensive.
  _dynamics->setForceUpdateAllAabbs(false);
  // The layer matrix applies per collider: a body's colliders may sit on different layers.
  InstallLayerHooks(&World::ChildPairCollides);
}

World::~World() {
  _joints.ReleaseAll();
  while (!_actors.empty()) {
    Actor& actor = *_actors.back();
    for (Collider* collider : actor.colliders) {
      collider->_actor = nullptr;
      collider->_world = nullptr;
    }
    if (actor.body) {
      if (actor.kind == ActorKind::Body) {
        actor.body->_actor = nullptr;
        actor.body->_world = nullptr;
      }
    }
    // The tree dies with the world; a dormant body has nothing else to leave.
    actor.dormant = false;
    RemoveFromWorld(actor);
    _actors.pop_back();
  }
  for (Collider* collider : _pendingColliders) collider->_world = nullptr;
}

Vec3 World::gravity() const {
  return ToVec3(_dynamics->getGravity());
}

void World::gravity(const Vec3& value) {
  _dynamics->setGravity(ToBullet(value));
  // The world's own setter skips sleeping bodies; dormant ones come back to feel it.
  for (std::size_t i = 0; i < _actors.size(); ++i) {
    Actor* actor = _actors[i].get();
    if (actor->kind != ActorKind::Body || !actor->body->useGravity()) continue;
    if (actor->dormant) _dormant.Restore(*actor);
    if (btRigidBody* rigid = actor->rigid()) {
      rigid->setGravity(ToBullet(value));
      rigid->activate();
    }
  }
}

int World::awakeBodyCount() const {
  int count = 0;
  const auto& bodies = _dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    const auto* actor = static_cast<const Actor*>(bodies[i]->getUserPointer());
    if (actor && actor->kind == ActorKind::Body && bodies[i]->isActive() &&
        !bodies[i]->isKinematicObject()) {
      ++count;
    }
  }
  return count;
}

bool World::ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* first = static_cast<const Collider*>(a->getUserPointer());
  const auto* second = static_cast<const Collider*>(b->getUserPointer());
  if (!first || !second || !first->_world) return true;
  return first->_world->layers().Collides(first->sceneObject()->layer(),
                                          second->sceneObject()->layer());
}

// ---------------------------------------------------------------------------------------
// Registration. Changes are queued and applied by Flush, so that a burst of edits (a
// template brought to life, a head re-parented) rebuilds each body once.

void World::Add(Collider& collider) {
  collider._world = &_owner;
  collider._registration = ++_registrations;
  Watch(*collider.transform());
  _pendingColliders.push_back(&collider);
}

void World::Remove(Collider& collider) {
  // A changed registration also voids the contacts dormant bodies hold with it.
  collider._registration = 0;
  _contacts.ForgetPairsOf(collider);
  std::erase(_pendingColliders, &collider);
  DetachCollider(collider);
  collider._world = nullptr;
  RefreshWatch(*collider.transform());
}

void World::ColliderChanged(Collider& collider) {
  if (std::find(_pendingColliders.begin(), _pendingColliders.end(), &collider) ==
      _pendingColliders.end()) {
    _pendingColliders.push_back(&collider);
  }
}

void World::Add(RigidBody& body) {
  body._world = &_owner;
  Actor& actor = CreateActor(ActorKind::Body, &body, body.transform());
  body._actor = &actor;
  Watch(*body.transform());
  // Colliders below the new body (and triggers riding on an outer body) move to it.
  std::vector<Collider*> colliders;
  body.sceneObject()->GetComponentsInChildren(colliders, true);
  for (Collider* collider : colliders) {
    if (collider->_world == &_owner) ColliderChanged(*collider);
  }
  _joints.BodyChanged(body, false);
}

void World::Remove(RigidBody& body) {
  Actor* actor = body._actor;
  if (!actor) return;
  if (btRigidBody* rigid = actor->rigid()) {
    body._velocity = ToVec3(rigid->getLinearVelocity());
    body._angularVelocity = ToVec3(rigid->getAngularVelocity());
  }
  for (Collider* collider : actor->colliders) {
    collider->_actor = nullptr;
    ColliderChanged(*collider);
  }
  actor->colliders.clear();
  // In the order of the actor list, as the colliders were always re-resolved.
  std::vector<Actor*> riders = actor->riders;
  std::sort(riders.begin(), riders.end(),
            [](const Actor* x, const Actor* y) { return x->slot < y->slot; });
  for (Actor* rider : riders) ColliderChanged(*rider->colliders.front());
  _joints.BodyChanged(body, true);
  DestroyActor(*actor);
  body._actor = nullptr;
  body._world = nullptr;
  RefreshWatch(*body.transform());
}

void World::BodyChanged(RigidBody& body) {
  if (Actor* actor = body._actor; actor && !actor->shapeDirty) {
    actor->shapeDirty = true;
    _dirtyActors.push_back(actor);
  }
}

// ---------------------------------------------------------------------------------------
// Structure

void World::Flush() {
  // Colliders first: where they land decides which bodies need a new shape.
  while (!_pendingColliders.empty()) {
    std::vector<Collider*> pending;
    pending.swap(_pendingColliders);
    for (Collider* collider : pending) ResolveCollider(*collider);
  }
  // One at a time: a rebuild may destroy an emptied actor, which leaves this list.
  while (!_dirtyActors.empty()) {
    Actor* actor = _dirtyActors.back();
    _dirtyActors.pop_back();
    if (actor->shapeDirty) RebuildShape(*actor);
  }
  // Joints last: they need both bodies in the world.
  _joints.RebuildDirty();
}

RigidBody* World::FindBody(Collider& collider) const {
  for (Transform* node = collider.transform(); node; node = node->parent()) {
    auto* body = node->sceneObject()->GetComponent<RigidBody>();
    if (body && body->_world == &_owner && body->_actor) return body;
  }
  return nullptr;
}

void World::ResolveCollider(Collider& collider) {
  RigidBody* body = FindBody(collider);
  const ActorKind wanted = collider._isTrigger ? ActorKind::Trigger
                           : body              ? ActorKind::Body
                                               : ActorKind::Static;
  collider._resolvedParent = collider.transform()->parent();
  if (Actor* current = collider._actor) {
    if (current->kind == wanted && current->body == body) {
      // The body may have left and come back with a new actor since.
      if (wanted == ActorKind::Trigger) Rehost(*current);
      if (!current->shapeDirty) {
        current->shapeDirty = true;
        _dirtyActors.push_back(current);
      }
      return;
    }
    DetachCollider(collider);
  }
  Actor& actor =
      wanted == ActorKind::Body ? *body->_actor : CreateActor(wanted, body, collider.transform());
  actor.colliders.push_back(&collider);
  collider._actor = &actor;
  if (!actor.shapeDirty) {
    actor.shapeDirty = true;
    _dirtyActors.push_back(&actor);
  }
}

void World::DetachCollider(Collider& collider) {
  Actor* actor = collider._actor;
  if (!actor) return;
  collider._actor = nullptr;
  collider._childIndex = -1;
  std::erase(actor->colliders, &collider);
  if (actor->kind != ActorKind::Body && actor->colliders.empty()) {
    DestroyActor(*actor);
    return;
  }
  if (actor->kind == ActorKind::Body && actor->body->sceneObject()->IsDestroying()) {
    // The body goes in the same destroy (a tree leaves children first): it leaves the
    // simulation now, as it is, and is neither rebuilt nor woken for the moments left.
    Vacate(*actor);
    return;
  }
  // The collider leaves the compound at once: its shape may die with it.
  RebuildShape(*actor);
}

void World::Vacate(Actor& actor) {
  actor.leaving = true;
  actor.shapeDirty = false;
  if (actor.dormant) {
    _dormant.Forget(actor);
    _joints.DropJointsOf(actor);
  } else {
    RemoveFromWorld(actor);
  }
}

Actor& World::CreateActor(ActorKind kind, RigidBody* body, Transform* transform) {
  auto actor = std::make_unique<Actor>();
  actor->kind = kind;
  actor->body = body;
  actor->transform = transform;
  actor->slot = _actors.size();
  actor->shapeDirty = true;
  if (kind == ActorKind::Trigger) {
    _triggerActors.push_back(actor.get());
    ++_triggerTransforms[transform];
    Rehost(*actor);
  }
  _dirtyActors.push_back(actor.get());
  _actors.push_back(std::move(actor));
  return *_actors.back();
}

void World::Rehost(Actor& trigger) {
  Actor* host = trigger.body ? trigger.body->_actor : nullptr;
  if (host == trigger.host) return;
  if (trigger.host) std::erase(trigger.host->riders, &trigger);
  trigger.host = host;
  if (host) host->riders.push_back(&trigger);
}

void World::DestroyActor(Actor& actor) {
  RemoveFromWorld(actor);
  if (actor.kind == ActorKind::Trigger) {
    std::erase(_triggerActors, &actor);
    if (const auto found = _triggerTransforms.find(actor.transform);
        found != _triggerTransforms.end() && --found->second == 0) {
      _triggerTransforms.erase(found);
    }
  }
  if (actor.host) std::erase(actor.host->riders, &actor);
  for (Actor* rider : actor.riders) rider->host = nullptr;
  std::erase(_dirtyActors, &actor);
  std::erase(_movers, &actor);
  if (actor.reshaped) std::erase(_reshapedActors, &actor);
  for (Collider* collider : actor.colliders) collider->_actor = nullptr;
  const std::size_t slot = actor.slot;
  if (slot != _actors.size() - 1) {
    std::swap(_actors[slot], _actors.back());
    _actors[slot]->slot = slot;
  }
  _actors.pop_back();
}

bool World::ReshapeChild(Actor& actor, Collider& collider) {
  if (actor.shapeDirty || !actor.compound) return false;
  const int index = collider._childIndex;
  if (index < 0 || index >= static_cast<int>(actor.childShapes.size())) return false;
  btCollisionShape& shape = *actor.childShapes[static_cast<std::size_t>(index)];
  const Vec3 scale = collider.transform()->lossyScale();
  const ColliderGeometry geometry = collider.ShapeGeometry(scale);
  // A body changes shape awake, as a rebuilt one would.
  if (actor.dormant) _dormant.Restore(actor);
  if (!Reshape(shape, geometry)) return false;
  collider._builtScale = scale;
  actor.compound->getChildList()[index].m_childMargin = shape.getMargin();
  actor.compound->updateChildTransform(index, ChildTransform(actor, collider), true);
  // Mass and inertia follow the shape; the joints keep the rest pose they were built in.
  if (actor.kind == ActorKind::Body) ApplyBodySettings(actor);
  if (actor.inWorld) {
    _dynamics->updateSingleAabb(actor.object.get());
    // Sleepers under the new bounds come back, as they do for a moved actor.
    const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle();
    if (proxy) _dormant.RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
  }
  if (!actor.reshaped) {
    actor.reshaped = true;
    _reshapedActors.push_back(&actor);
  }
  return true;
}

void World::ForgetReshapedContacts() {
  if (_reshapedActors.empty()) return;
  // Points found against the old dimensions would linger in the manifolds; a rebuilt
  // shape starts from none, and so does a reshaped one.
  const int manifolds = _dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
    const auto* actor0 = static_cast<const Actor*>(manifold->getBody0()->getUserPointer());
    const auto* actor1 = static_cast<const Actor*>(manifold->getBody1()->getUserPointer());
    if ((actor0 && actor0->reshaped) || (actor1 && actor1->reshaped)) manifold->clearManifold();
  }
  for (Actor* actor : _reshapedActors) actor->reshaped = false;
  _reshapedActors.clear();
}

btTransform World::ChildTransform(const Actor& actor, Collider& collider) const {
  const Transform& own = *collider.transform();
  const Vec3 center = own.TransformPoint(collider._center);
  return PoseOf(*actor.transform).inverse() * ToBullet(center, own.rotation());
}

void World::RebuildShape(Actor& actor) {
  actor.shapeDirty = false;
  if (actor.leaving) return;
  if (actor.dormant) _dormant.Restore(actor);
  RemoveFromWorld(actor);
  if (actor.kind != ActorKind::Body && actor.colliders.empty()) {
    DestroyActor(actor);
    return;
  }

  // The old shapes must outlive the object's reference to them until it takes the new.
  auto compound = std::make_unique<CompoundShape>(true, static_cast<int>(actor.colliders.size()));
  std::vector<std::unique_ptr<btCollisionShape>> children;
  for (std::size_t i = 0; i < actor.colliders.size(); ++i) {
    Collider& collider = *actor.colliders[i];
    collider._builtScale = collider.transform()->lossyScale();
    std::unique_ptr<btCollisionShape> shape =
        MakeShape(collider.ShapeGeometry(collider._builtScale));
    shape->setUserPointer(&collider);
    compound->addChildShape(ChildTransform(actor, collider), shape.get());
    collider._childIndex = static_cast<int>(i);
    children.push_back(std::move(shape));
  }
  btCollisionShape* shape = compound.get();
  if (actor.colliders.empty()) {
    if (!actor.emptyShape) actor.emptyShape = std::make_unique<btEmptyShape>();
    shape = actor.emptyShape.get();
  }

  const btTransform pose = PoseOf(*actor.transform);
  if (!actor.object) {
    if (actor.kind == ActorKind::Trigger) {
      actor.object = std::make_unique<btCollisionObject>();
      actor.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
      actor.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
      auto rigid = std::make_unique<btRigidBody>(info);
      if (actor.kind == ActorKind::Body) {
        rigid->setLinearVelocity(ToBullet(actor.body->_velocity));
        rigid->setAngularVelocity(ToBullet(actor.body->_angularVelocity));
      }
      actor.object = std::move(rigid);
    }
    actor.object->setUserPointer(&actor);
  }
  actor.object->setCollisionShape(shape);
  actor.compound = std::move(compound);
  actor.childShapes = std::move(children);
  actor.object->setWorldTransform(pose);
  if (btRigidBody* rigid = actor.rigid()) rigid->setInterpolationWorldTransform(pose);
  for (Collider* collider : actor.colliders) {
    collider->_friction = std::clamp(collider->_friction, 0.0f, 1.0f);
  }
  actor.object->setFriction(actor.colliders.empty() ? 0.5f : actor.colliders.front()->_friction);
  if (actor.kind == ActorKind::Body) ApplyBodySettings(actor);
  AddToWorld(actor);
  TakeMoves(actor);
}

void World::ApplyBodySettings(Actor& actor) {
  btRigidBody& rigid = *actor.rigid();
  const RigidBody& body = *actor.body;
  int flags = rigid.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body._isKinematic) {
    rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (actor.colliders.empty()) {
      // A body with no shape still turns: that of a small solid ball.
      inertia.setValue(0.1f * body._mass, 0.1f * body._mass, 0.1f * body._mass);
    } else {
      actor.compound->calculateLocalInertia(body._mass, inertia);
    }
    rigid.setCollisionFlags(flags);
    rigid.setMassProps(body._mass, inertia);
    if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
      rigid.forceActivationState(ACTIVE_TAG);
    }
  }
  const int frozen = body._constraints;
  rigid.setLinearFactor(btVector3((frozen & kFreezePositionX) ? 0.0f : 1.0f,
                                  (frozen & kFreezePositionY) ? 0.0f : 1.0f,
                                  (frozen & kFreezePositionZ) ? 0.0f : 1.0f));
  rigid.setAngularFactor(btVector3((frozen & kFreezeRotationX) ? 0.0f : 1.0f,
                                   (frozen & kFreezeRotationY) ? 0.0f : 1.0f,
                                   (frozen & kFreezeRotationZ) ? 0.0f : 1.0f));
  // Drag slows a body by v / (1 + drag * dt) per step; the simulation's damping is a
  // fraction lost per second, so convert at the current step length.
  const float dt = Time::fixedDeltaTime();
  auto toDamping = [dt](float drag) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
  };
  rigid.setDamping(toDamping(body._drag), toDamping(body._angularDrag));
  _dampingStep = dt;
  if (body._useGravity) {
    rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(_dynamics->getGravity());
  } else {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  rigid.updateInertiaTensor();
  rigid.activate(true);
}

void World::AddToWorld(Actor& actor) {
  if (actor.inWorld) return;
  InsertIntoWorld(actor);
  if (actor.kind == ActorKind::Body) _joints.MarkDirty();
}

void World::InsertIntoWorld(Actor& actor) {
  switch (actor.kind) {
    case ActorKind::Body: {
      const bool kinematic = actor.body->_isKinematic;
      const int group = kinematic ? kKinematicGroup : kDynamicGroup;
      int mask = kinematic ? kAll ^ kStaticGroup ^ kKinematicGroup : kAll;
      if (actor.colliders.empty()) mask = 0;
      _dynamics->addRigidBody(actor.rigid(), group, mask);
      break;
    }
    case ActorKind::Static:
      _dynamics->addRigidBody(actor.rigid(), kStaticGroup, kAll ^ kStaticGroup ^ kKinematicGroup);
      break;
    case ActorKind::Trigger:
      // A trigger without a body reports only bodies; one riding a body also statics.
      _dynamics->addCollisionObject(
          actor.object.get(), kTriggerGroup,
          actor.body ? kAll ^ kTriggerGroup : kAll ^ kTriggerGroup ^ kStaticGroup);
      break;
  }
  actor.inWorld = true;
}

void World::RemoveFromWorld(Actor& actor) {
  if (actor.dormant) _dormant.Restore(actor);
  if (!actor.inWorld) return;
  _joints.DropJointsOf(actor);
  if (btRigidBody* rigid = actor.rigid()) {
    _dynamics->removeRigidBody(rigid);
  } else {
    _dynamics->removeCollisionObject(actor.object.get());
  }
  actor.inWorld = false;
}

}  // namespace platform::physics
