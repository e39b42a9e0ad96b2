/*
 * Supplies the engine, the object builders and the event journal that the physics tests share. A
 * test creates objects, attaches recorders with Record, advances time with Run and then reads the
 * journal. Googletest constructs a new fixture for every test, so each begins with its own engine
 * and an empty journal.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace physicstest {

using namespace platform;

inline constexpr float kStep = 0.02f;

/// Journals every trigger and contact hook it hears: "<object>.<Hook>:<other object>".
class HitRecorder : public Component {
 public:
  // Not owned, and written through without a check, so it must be set before the first hook
  // arrives; Record does this.
  std::vector<std::string>* journal = nullptr;
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnContactBegin(const Contact& contact) override { Note("ContactBegin", *contact.collider); }
  void OnContactEnd(const Contact& contact) override { Note("ContactEnd", *contact.collider); }

 private:
  void Note(const char* hook, Collider& other) {
    // Objects are identified by name, so those a test wants to tell apart need different names.
    journal->push_back(sceneObject()->name() + "." + hook + ":" + other.sceneObject()->name());
  }
};

/// An engine with a fixed step and helpers that build common bodies.
class PhysicsTest : public ::testing::Test {
 protected:
  // Adding 0.5 rounds to the nearest frame: 0.5 s gives 25 frames even if the float division lands
  // just below 25.
  void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kStep + 0.5f), kStep); }

  // Without a RigidBody the box stays where it is put. The size is the full extent, not half of
  // it.
  SceneObject* StaticBox(const std::string& name, const Vec3& position, const Vec3& size) {
    SceneObject* object = SceneObject::Create(name);
    object->transform()->position(position);
    object->AddComponent<BoxCollider>()->size(size);
    return object;
  }
  SceneObject* Ball(const std::string& name, const Vec3& position, float radius = 0.5f) {
    SceneObject* object = SceneObject::Create(name);
    object->transform()->position(position);
    object->AddComponent<SphereCollider>()->radius(radius);
    object->AddComponent<RigidBody>();
    return object;
  }
  // Call this before the events of interest; nothing heard earlier is added to the journal.
  HitRecorder* Record(SceneObject* object) {
    auto* recorder = object->AddComponent<HitRecorder>();
    recorder->journal = &journal;
    return recorder;
  }
  int CountOf(const std::string& entry) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
  }

  Engine engine;
  std::vector<std::string> journal;
};

}  // namespace physicstest
