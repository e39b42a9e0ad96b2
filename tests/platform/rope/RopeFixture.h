#pragma once
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeSystem.h"

namespace ropetest {

using namespace platform;

inline constexpr float kStep = 0.02f;

/// An engine stepped at a fixed delta, with builders for ropes and what they touch.
class RopeTest : public ::testing::Test {
 protected:
  void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / kStep + 0.5f), kStep); }

  /// A rope of `count` particles from `from` to `to` (world space) under a solver.
  Rope* MakeRope(const Vec3& from, const Vec3& to, int count) {
    if (!solverObject) {
      solverObject = SceneObject::Create("Solver");
      solverObject->AddComponent<RopeSolver>();
    }
    SceneObject* object = SceneObject::Create("Rope");
    object->transform()->SetParent(solverObject->transform(), false);
    auto* rope = object->AddComponent<Rope>();
    rope->BuildLine(from, to, count);
    return rope;
  }
  /// A fixed point (a transform with no body) to pin ropes to.
  Transform* Anchor(const Vec3& position) {
    SceneObject* anchor = SceneObject::Create("Anchor");
    anchor->transform()->position(position);
    return anchor->transform();
  }
  SceneObject* Ground() {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->position(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size(Vec3(40, 1, 40));
    ground->AddComponent<RopeCollider>();
    return ground;
  }

  Engine engine;
  SceneObject* solverObject = nullptr;
};

}  // namespace ropetest
