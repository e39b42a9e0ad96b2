#pragma once
// The constraint solver's inner loop, one row of one constraint at a time: the same
// arithmetic, operation for operation, as the library's portable rows, done on four lanes
// where the library's own build does it one float at a time. Internal to platform/physics.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace platform::physics {

/// The library's sequential-impulse solver with rows on four lanes where the processor
/// has them (every x86-64); elsewhere the library's own rows stay. Results are
/// bit-identical either way: each lane rounds as the scalar code does, and sums keep the
/// scalar code's order.
class LaneRowSolver final : public btSequentialImpulseConstraintSolver {
 protected:
  /// The library's setup puts its own rows back whenever the solver mode changes (so at
  /// the first solve); these go in again after it.
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                        btPersistentManifold** manifolds, int numManifolds,
                                        btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info,
                                        btIDebugDraw* debugDrawer) override;
};

}  // namespace platform::physics
