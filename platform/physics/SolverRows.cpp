#include "platform/physics/internal/SolverRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::physics {

#if defined(__SSE2__)
namespace {

// A vector's fourth float is padding: the products below compute it from whatever it
// holds, and it is cleared before anything is added to a stored vector, which so keeps
// its own.
const __m128 kXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));

__m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

void AddTo(btVector3& v, __m128 delta) {
  _mm_storeu_ps(v.m_floats, _mm_add_ps(_mm_loadu_ps(v.m_floats), _mm_and_ps(delta, kXyz)));
}

// The four dot products of a row, each summed as x*x' + y*y' then + z*z'.
void Dots(const __m128 (&a)[4], const __m128 (&b)[4], float (&out)[4]) {
  __m128 p0 = _mm_mul_ps(a[0], b[0]);
  __m128 p1 = _mm_mul_ps(a[1], b[1]);
  __m128 p2 = _mm_mul_ps(a[2], b[2]);
  __m128 p3 = _mm_mul_ps(a[3], b[3]);
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  _mm_storeu_ps(out, _mm_add_ps(_mm_add_ps(p0, p1), p2));
}

void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular,
                  float impulse) {
  if (!body.m_originalBody) return;
  const __m128 magnitude = _mm_set1_ps(impulse);
  const __m128 linear = _mm_mul_ps(Load(normal), Load(body.internalGetInvMass()));
  AddTo(body.internalGetDeltaLinearVelocity(),
        _mm_mul_ps(_mm_mul_ps(linear, magnitude), Load(body.m_linearFactor)));
  AddTo(body.internalGetDeltaAngularVelocity(),
        _mm_mul_ps(Load(angular), _mm_mul_ps(magnitude, Load(body.m_angularFactor))));
}

template <bool kUpperLimit>
btScalar SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
  const __m128 rows[4] = {Load(c.m_contactNormal1), Load(c.m_relpos1CrossNormal),
                          Load(c.m_contactNormal2), Load(c.m_relpos2CrossNormal)};
  const __m128 velocities[4] = {
      Load(bodyA.internalGetDeltaLinearVelocity()), Load(bodyA.internalGetDeltaAngularVelocity()),
      Load(bodyB.internalGetDeltaLinearVelocity()), Load(bodyB.internalGetDeltaAngularVelocity())};
  float dots[4];
  Dots(rows, velocities, dots);
  btScalar deltaImpulse = c.m_rhs - btScalar(c.m_appliedImpulse) * c.m_cfm;
  const btScalar deltaVel1Dotn = dots[0] + dots[1];
  const btScalar deltaVel2Dotn = dots[2] + dots[3];
  deltaImpulse -= deltaVel1Dotn * c.m_jacDiagABInv;
  deltaImpulse -= deltaVel2Dotn * c.m_jacDiagABInv;
  const btScalar sum = btScalar(c.m_appliedImpulse) + deltaImpulse;
  if (sum < c.m_lowerLimit) {
    deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_lowerLimit;
  } else if (kUpperLimit && sum > c.m_upperLimit) {
    deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
    c.m_appliedImpulse = c.m_upperLimit;
  } else {
    c.m_appliedImpulse = sum;
  }
  ApplyImpulse(bodyA, c.m_contactNormal1, c.m_angularComponentA, deltaImpulse);
  ApplyImpulse(bodyB, c.m_contactNormal2, c.m_angularComponentB, deltaImpulse);
  // In double, as the library's rows return it: the solver stops early on a residual of
  // exactly zero, so even its rounding must agree.
  return static_cast<btScalar>(deltaImpulse * (1. / c.m_jacDiagABInv));
}

void InstallRows(btSequentialImpulseConstraintSolver& solver) {
  solver.setConstraintRowSolverGeneric(&SolveRow<true>);
  solver.setConstraintRowSolverLowerLimit(&SolveRow<false>);
}

}  // namespace

#endif

btScalar LaneRowSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
  const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
#if defined(__SSE2__)
  InstallRows(*this);
#endif
  return result;
}

}  // namespace platform::physics
