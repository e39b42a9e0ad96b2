/*
 * Drives the ropes in two phases and keeps the slot table that gives rope colliders their indices.
 * The step phase simulates each registered rope, which records contacts with a collider index and
 * the generation of its slot. The events phase first filters those contacts against the table,
 * then raises them per rope and merged per solver. Ropes and slots are held as raw pointers, so a
 * component has to be removed before it is destroyed.
 */
#include "platform/rope/RopeSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"

namespace platform {

RopeSystem::RopeSystem(Engine&) {}

void RopeSystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::RopeStep) {
    Step();
  } else if (phase == FramePhase::RopeEvents) {
    RaiseEvents();
  }
}

void RopeSystem::Step() {
  if (_ropes.empty()) return;
  PhysicsWorld& physics = Engine::Current().GetSystem<PhysicsWorld>();
  const float dt = Time::fixedDeltaTime();
  for (Rope* rope : _ropes) rope->Simulate(dt, physics, *this);
}

void RopeSystem::RaiseEvents() {
  if (_ropes.empty()) return;
  // Contacts whose collider was released since the step (destroyed or switched off
  // by the physics notifications in between) are dropped here.
  for (Rope* rope : _ropes) {
    // Compacts both arrays in place and in step, since entry i of one describes entry i of the
    // other; kept never passes i, so no unread entry is overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rope->_contacts.size(); ++i) {
      const int index = rope->_contacts[i].colliderIndex;
      // Find alone would accept a reused slot. A contact recorded at index 3, generation 1, is
      // dropped once 3 is released, because the generation is then 2 even if another collider
      // occupies it.
      if (Find(index) && Generation(index) == rope->_contactGenerations[i]) {
        rope->_contacts[kept] = rope->_contacts[i];
        // Simulate leaves this pointer null, so it is filled in before any handler sees the
        // contact.
        rope->_contacts[kept].rope = rope;
        rope->_contactGenerations[kept] = rope->_contactGenerations[i];
        ++kept;
      }
    }
    rope->_contacts.resize(kept);
    rope->_contactGenerations.resize(kept);
  }
  // Snapshot by id: a handler may disable or destroy ropes and solvers.
  std::vector<ObjectId>& ropes = _ropeIds;
  std::vector<ObjectId>& solvers = _solverIds;
  std::vector<RopeContact>& merged = _merged;
  ropes.clear();
  solvers.clear();
  for (Rope* rope : _ropes) ropes.push_back(rope->id());
  for (Rope* rope : _ropes) {
    if (RopeSolver* solver = rope->solver()) {
      if (std::find(solvers.begin(), solvers.end(), solver->id()) == solvers.end()) {
        solvers.push_back(solver->id());
      }
    }
  }
  for (ObjectId id : ropes) {
    // A rope removed by an earlier handler still resolves if its object lives, but Remove has
    // cleared its _system, so it is skipped.
    if (auto* rope = dynamic_cast<Rope*>(Object::Resolve(id)); rope && rope->_system == this) {
      rope->OnCollision.Raise(rope->_contacts);
    }
  }
  for (ObjectId id : solvers) {
    auto* solver = dynamic_cast<RopeSolver*>(Object::Resolve(id));
    if (!solver) continue;
    // Rebuilt from the current _ropes for each solver, so ropes removed by earlier handlers
    // contribute nothing. The buffer is shared, so a handler that wants to keep the contacts must
    // copy them.
    merged.clear();
    for (Rope* rope : _ropes) {
      if (rope->solver() == solver) {
        merged.insert(merged.end(), rope->_contacts.begin(), rope->_contacts.end());
      }
    }
    solver->OnCollision.Raise(merged);
  }
}

RopeCollider* RopeSystem::Find(int index) const {
  if (index < 0 || index >= static_cast<int>(_slots.size())) return nullptr;
  return _slots[static_cast<std::size_t>(index)].collider;
}

int RopeSystem::IndexOf(const Collider& collider) const {
  return collider._ropeIndex;
}

std::uint32_t RopeSystem::Generation(int index) const {
  if (index < 0 || index >= static_cast<int>(_slots.size())) return 0;
  return _slots[static_cast<std::size_t>(index)].generation;
}

void RopeSystem::Add(Rope& rope) {
  rope._system = this;
  _ropes.push_back(&rope);
}

void RopeSystem::Remove(Rope& rope) {
  std::erase(_ropes, &rope);
  rope._system = nullptr;
}

void RopeSystem::Add(RopeCollider& collider) {
  int index;
  if (_firstFree >= 0) {
    // Oldest released first, so an index is reused as late as possible.
    index = _firstFree;
    _firstFree = _slots[static_cast<std::size_t>(index)].nextFree;
    // Taking the last free slot must clear the tail too; otherwise the next Remove would link its
    // slot behind one in use and leave _firstFree at -1, losing the index.
    if (_firstFree < 0) _lastFree = -1;
  } else {
    index = static_cast<int>(_slots.size());
    _slots.push_back({});
  }
  _slots[static_cast<std::size_t>(index)].collider = &collider;
  collider._index = index;
  collider._system = this;
  collider._registered = collider.collider();
  if (Collider* registered = collider._registered.Get()) registered->_ropeIndex = index;
}

void RopeSystem::Remove(RopeCollider& collider) {
  const int index = collider._index;
  if (index >= 0 && index < static_cast<int>(_slots.size())) {
    Slot& slot = _slots[static_cast<std::size_t>(index)];
    slot.collider = nullptr;
    ++slot.generation;
    // Appends at the tail: releasing 2 and then 5 gives first 2, last 5, and Add hands out 2
    // before 5.
    slot.nextFree = -1;
    if (_lastFree >= 0) {
      _slots[static_cast<std::size_t>(_lastFree)].nextFree = index;
    } else {
      _firstFree = index;
    }
    _lastFree = index;
  }
  // Another rope collider on the same collider may have taken the index since.
  if (Collider* registered = collider._registered.Get();
      registered && registered->_ropeIndex == index) {
    registered->_ropeIndex = -1;
  }
  collider._registered.Reset();
  collider._index = -1;
  collider._system = nullptr;
}

}  // namespace platform
