/*
 * Runs the same small Bullet world twice, once with the platform's row solver and once with the
 * library's, and requires identical bits in every pose and velocity. The solver passed to the
 * constructor is the sole difference between the two scenes. Both are advanced in lockstep and
 * compared after each simulated second, so a failure shows when they first parted.
 */
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/internal/SolverRows.h"

namespace physicstest {
namespace {

// A small world that exercises every kind of row: boxes resting on the ground and on each
// other (contact and friction rows), and a sprung, limited joint pushed past its limits.
class RowScene {
 public:
  explicit RowScene(std::unique_ptr<btSequentialImpulseConstraintSolver> solver)
      : _solver(std::move(solver)),
        _dispatcher(&_configuration),
        _world(&_dispatcher, &_broadphase, _solver.get(), &_configuration) {
    _world.setGravity(btVector3(0, -9.81f, 0));
    Add(0, btVector3(10, 0.5f, 10), btVector3(0, -0.5f, 0));
    for (int i = 0; i < 4; ++i) {
      // The boxes are 0.5 high but spaced 0.52 apart, with the lowest 0.01 above the ground, so
      // they start free of overlap. Each is shifted by 0.1 in x and 0.05 in z from the one below,
      // which makes the stack lean and load its friction rows.
      Add(1, btVector3(0.25f, 0.25f, 0.25f), btVector3(0.1f * i, 0.26f + 0.52f * i, 0.05f * i));
    }
    btRigidBody& stem = Add(0.25f, btVector3(0.1f, 0.3f, 0.1f), btVector3(2, 0.3f, 0));
    btTransform anchor = btTransform::getIdentity();
    // The stem is 0.6 high, so 0.3 below its centre is the foot. Given a single body, the
    // constraint ties it to the fixed world.
    anchor.setOrigin(btVector3(0, -0.3f, 0));
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(stem, anchor);
    // Equal lower and upper limits lock an axis. The same holds for rotation about y below, while
    // x and z may turn 0.8 radians either way.
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    joint->setAngularLowerLimit(btVector3(-0.8f, 0, -0.8f));
    joint->setAngularUpperLimit(btVector3(0.8f, 0, 0.8f));
    // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5, so these are rotation
    // about x and z, the two left free to move.
    for (int axis : {3, 5}) {
      joint->enableSpring(axis, true);
      joint->setStiffness(axis, 2.5f);
      joint->setDamping(axis, 0.15f);
    }
    _world.addConstraint(joint.get());
    _joints.push_back(std::move(joint));
    stem.applyTorqueImpulse(btVector3(0.4f, 0, 0.3f));
    // Index 0 is the ground, so this pushes the lowest box of the stack.
    _bodies[1]->applyCentralImpulse(btVector3(1.5f, 0, 0.5f));
  }

  // The world keeps plain pointers, and the vectors that own the joints and bodies are destroyed
  // before it. Everything is therefore taken out first, joints before the bodies they refer to.
  ~RowScene() {
    for (auto& joint : _joints) _world.removeConstraint(joint.get());
    for (auto& body : _bodies) _world.removeRigidBody(body.get());
  }

  void Step(int steps) {
    // With zero as the maximum number of substeps, Bullet performs exactly one step of the given
    // length per call and carries no remainder over.
    for (int i = 0; i < steps; ++i) _world.stepSimulation(0.02f, 0, 0.02f);
  }

  /// Every body's pose and velocities, as bits.
  std::vector<float> State() const {
    // A body adds 9 floats of rotation and 3 each of position, linear and angular velocity: 15 in
    // all, or 90 for the six bodies.
    std::vector<float> state;
    for (const auto& body : _bodies) {
      const btTransform& pose = body->getWorldTransform();
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) state.push_back(pose.getBasis()[row][column]);
      }
      for (const btVector3& v :
           {pose.getOrigin(), body->getLinearVelocity(), body->getAngularVelocity()}) {
        // Bullet's vectors hold a fourth float that is not part of the value, so the first three
        // are copied.
        state.insert(state.end(), v.m_floats, v.m_floats + 3);
      }
    }
    return state;
  }

  btSequentialImpulseConstraintSolver& solver() { return *_solver; }

 private:
  btRigidBody& Add(float mass, const btVector3& halfExtents, const btVector3& at) {
    auto shape = std::make_unique<btBoxShape>(halfExtents);
    btVector3 inertia(0, 0, 0);
    // Zero mass makes a body static in Bullet, and its inertia must then stay zero.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto body = std::make_unique<btRigidBody>(info);
    _world.addRigidBody(body.get());
    _shapes.push_back(std::move(shape));
    _bodies.push_back(std::move(body));
    // The vector holds owning pointers, so this reference stays valid when later additions make
    // the vector grow.
    return *_bodies.back();
  }

  // The order of these members matters: the world is built from the four parts declared before it
  // and is destroyed ahead of them.
  btDefaultCollisionConfiguration _configuration;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btDiscreteDynamicsWorld _world;
  std::vector<std::unique_ptr<btCollisionShape>> _shapes;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> _joints;
};

TEST(SolverRowsTest, RowsOnLanesGiveTheLibrarysResultsBitForBit) {
  RowScene lanes(std::make_unique<platform::physics::LaneRowSolver>());
  RowScene library(std::make_unique<btSequentialImpulseConstraintSolver>());
  for (int second = 0; second < 6; ++second) {
    // 50 steps of 0.02 s make one second.
    lanes.Step(50);
    library.Step(50);
    const std::vector<float> expected = library.State();
    const std::vector<float> actual = lanes.State();
    ASSERT_EQ(actual.size(), expected.size());
    // Compares bits, not values, so even a rounding difference in the last place or a zero of the
    // other sign fails.
    EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0)
        << "after " << second + 1 << " s";
  }
#if defined(__SSE2__)
  // Not vacuous: the lanes' rows are the ones that ran.
  EXPECT_NE(lanes.solver().getActiveConstraintRowSolverGeneric(),
            library.solver().getActiveConstraintRowSolverGeneric());
#endif
}

}  // namespace
}  // namespace physicstest
