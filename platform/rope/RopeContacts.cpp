// Collisions of a rope's particles with rope colliders: gathering the colliders and the
// particles that may reach them once per step, and solving the contacts each substep.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/math/Bounds.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeStepState.h"
#include "platform/rope/RopeSystem.h"
#include "platform/rope/ShapeDistance.h"

namespace platform {
namespace {

// Particles per broadphase query: 40 particles make runs 0-15, 16-31 and 32-39.
constexpr int kChunk = 16;

// Encloses the turned shape in an axis-aligned world box. The absolute rotation columns add up how
// far each local axis reaches along the world axes: a box with half extents of 1, turned 45
// degrees about z, reaches 0.707 + 0.707 = 1.414 along x. A capsule needs its projected half
// height plus the radius.
Bounds BoundsOf(const ColliderGeometry& shape) {
  const Mat3 axes = glm::mat3_cast(shape.rotation);
  const Mat3 absolute(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
  Bounds box;
  box.center = shape.position;
  switch (shape.kind) {
    case ColliderGeometry::Kind::Box:
      box.extents = absolute * shape.halfExtents;
      break;
    case ColliderGeometry::Kind::Sphere:
      box.extents = Vec3(shape.radius);
      break;
    case ColliderGeometry::Kind::Capsule:
      box.extents = absolute[shape.axis] * shape.halfHeight + Vec3(shape.radius);
      break;
  }
  return box;
}

// Inclusive comparisons: boxes that just touch overlap, and so can a box of no thickness, such as
// that of a particle at rest.
bool Overlap(const Vec3& lowA, const Vec3& highA, const Vec3& lowB, const Vec3& highB) {
  return lowA.x <= highB.x && lowB.x <= highA.x && lowA.y <= highB.y && lowB.y <= highA.y &&
         lowA.z <= highB.z && lowB.z <= highA.z;
}

/// Where one collider is this substep, measured to by its kind's function.
struct ShapeAt {
  // References into the collider's state, so a ShapeAt must not outlive it.
  const ColliderGeometry& shape;
  const Vec3& position;
  const Mat3& axes;
};
// A type per shape lets SolveAgainst be compiled for each kind, with the kind chosen once per
// collider and not once per particle.
struct SphereDistance : ShapeAt {
  PLATFORM_ROPE_INLINE bool operator()(const Vec3& point, float reach,
                                       rope::SurfaceDistance& out) const {
    return rope::NearSphere(position, shape.radius, point, reach, out);
  }
};
struct CapsuleDistance : ShapeAt {
  PLATFORM_ROPE_INLINE bool operator()(const Vec3& point, float reach,
                                       rope::SurfaceDistance& out) const {
    return rope::NearCapsule(shape, position, axes, point, reach, out);
  }
};
struct BoxDistance : ShapeAt {
  PLATFORM_ROPE_INLINE bool operator()(const Vec3& point, float reach,
                                       rope::SurfaceDistance& out) const {
    return rope::NearBox(shape, position, axes, point, reach, out);
  }
};

/// What the contacts of one substep work on.
struct ContactRun {
  Vec3* x;
  const Vec3* previous;
  const float* w;
  float radius;
  float h;
};

/// One substep's contacts of the candidates of one collider, `near` measuring to its
/// shape. A static collider takes the whole correction (no masses to share it by);
/// against a body the correction is shared and the body pushed back.
template <class Near>
void SolveAgainst(const ContactRun& run, const rope::StepState& step,
                  const rope::ColliderState& state, rope::BodyState* body, const Near& near) {
  Vec3* x = run.x;
  const float* w = run.w;
  const float radius = run.radius;
  // The candidates of one collider lie in one unbroken run of the shared list.
  const int* particles = step.candidates.data() + state.firstCandidate;
  const int* end = particles + state.candidateCount;
  rope::SurfaceDistance surface;
  if (!body) {
    for (; particles != end; ++particles) {
      const int i = *particles;
      // A weight of zero marks a held particle, which contacts must not move.
      if (w[i] == 0.0f || !near(x[i], radius, surface)) continue;
      const float depth = radius - surface.distance;
      if (depth <= 0.0f) continue;
      const Vec3& normal = surface.normal;
      // With a radius of 0.05 and a surface distance of 0.03 the particle moves out by 0.02.
      x[i] += normal * depth;
      // Friction: undo the sliding, up to the friction cone.
      const Vec3 motion = x[i] - run.previous[i];
      const Vec3 slide = motion - normal * glm::dot(motion, normal);
      const float squared = glm::dot(slide, slide);
      if (squared < 1e-18f || state.friction <= 0.0f) continue;
      // The push-out depth stands in for the normal force. With friction 0.5 and depth 0.02 up to
      // 0.01 of sliding is undone: a slide of 0.004 vanishes, one of 0.03 keeps 0.02.
      const float limit = state.friction * depth;
      x[i] -= squared <= limit * limit ? slide : slide * (limit / std::sqrt(squared));
    }
    return;
  }
  for (; particles != end; ++particles) {
    const int i = *particles;
    if (w[i] == 0.0f || !near(x[i], radius, surface)) continue;
    const float depth = radius - surface.distance;
    if (depth <= 0.0f) continue;
    const Vec3& normal = surface.normal;
    // The share follows the inverse masses. With 10 for the particle, 2.5 for the body and a depth
    // of 0.025, lambda is 0.002 and the particle moves 0.02; the body answers for the other 0.005.
    // The particle's weight is not zero here, so the division holds even where the body adds
    // nothing.
    const float weight = w[i] + body->InverseMassAt(surface.surface, normal);
    const float lambda = depth / weight;
    x[i] += normal * (lambda * w[i]);
    body->Push(-normal * lambda, surface.surface, run.h);

    // Friction: undo the sliding relative to the surface, up to the friction cone.
    const Vec3 motion = (x[i] - run.previous[i]) - body->VelocityAt(surface.surface) * run.h;
    const Vec3 slide = motion - normal * glm::dot(motion, normal);
    const float slideLength = glm::length(slide);
    if (slideLength < 1e-9f || state.friction <= 0.0f) continue;
    const Vec3 tangent = slide / slideLength;
    const float tangentWeight = w[i] + body->InverseMassAt(surface.surface, tangent);
    // The first term would cancel the slide entirely; the second caps it by the normal multiplier,
    // not by the depth as in the static case.
    const float frictionLambda = std::min(slideLength / tangentWeight, state.friction * lambda);
    x[i] -= tangent * (frictionLambda * w[i]);
    // Opposite in sign to the particle's correction, so friction drags the body along with the
    // slide.
    body->Push(tangent * frictionLambda, surface.surface, run.h);
  }
}

}  // namespace

// Finds, once per step, which particles may meet which colliders, in three stages: a broadphase
// query per chunk, a sort that groups the hits by collider, then a narrower test per chunk and
// particle. Only the hits are emptied here; candidates, colliders and bodies are appended to.
void Rope::GatherCandidates(float dt, PhysicsWorld& physics, const RopeSystem& registry) {
  rope::StepState& step = *_step;
  const int count = particleCount();
  const float reach = particleRadius + contactOffset;
  // Rounded up so that a partly filled last chunk counts; a rope without particles gets no chunks
  // and skips both loops.
  const int chunks = (count + kChunk - 1) / kChunk;
  step.chunkLow.resize(static_cast<std::size_t>(chunks));
  step.chunkHigh.resize(static_cast<std::size_t>(chunks));
  step.hits.clear();
  // The query's callback captures one reference, so it is stored without allocating.
  struct Query {
    rope::StepState& step;
    const RopeSystem& registry;
    const PhysicsLayers& layers;
    int ownLayer;
    int chunk;
  } query{step, registry, physics.layers(), sceneObject()->layer(), 0};
  // One broadphase query per run of particles over where they may go this step: a
  // long rope's overall box would take in every collider of a field it lies across.
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const int first = chunk * kChunk;
    const int last = std::min(first + kChunk, count);
    Vec3 low = _positions[first];
    Vec3 high = low;
    for (int i = first; i < last; ++i) {
      const Vec3 ahead = _positions[i] + _velocities[i] * dt;
      low = glm::min(low, glm::min(_positions[i], ahead));
      high = glm::max(high, glm::max(_positions[i], ahead));
    }
    // Stored without the reach, which the second stage adds on the collider's side instead.
    step.chunkLow[chunk] = low;
    step.chunkHigh[chunk] = high;
    query.chunk = chunk;
    const Bounds box = Bounds::FromMinMax(low - Vec3(reach), high + Vec3(reach));
    physics.QueryColliders(box, [&query](Collider& collider) {
      const int index = query.registry.IndexOf(collider);
      // A negative index means the collider is not registered for ropes; the layer test uses the
      // layer of the rope's own object.
      if (index < 0 || !query.layers.Collides(query.ownLayer, collider.sceneObject()->layer())) {
        return;
      }
      query.step.hits.push_back({index, query.chunk, &collider});
    });
  }
  // By registry index, so the contact order does not depend on the broadphase's.
  std::sort(step.hits.begin(), step.hits.end(),
            [](const rope::ChunkHit& a, const rope::ChunkHit& b) {
              // The second key keeps a collider's chunks in ascending order, and with them its
              // candidates.
              return a.index != b.index ? a.index < b.index : a.chunk < b.chunk;
            });

  // The inner loop advances h past all hits of this collider. It takes at least the current one,
  // since the index was copied from it, so the outer loop ends.
  for (std::size_t h = 0; h < step.hits.size();) {
    const rope::ChunkHit& hit = step.hits[h];
    Collider& collider = *hit.collider;
    rope::ColliderState state;
    state.index = hit.index;
    state.shape = collider.worldGeometry();
    // Clamped before the product, as two negative values would otherwise pass for friction. Values
    // of 0.5 and 0.08 give 0.2, and a zero on either side gives none.
    state.friction = std::sqrt(std::max(friction, 0.0f) * std::max(collider.friction(), 0.0f));
    state.position = state.shape.position;
    state.axes = glm::mat3_cast(state.shape.rotation);
    float sweep = reach;
    if (RigidBody* body = collider.attachedRigidbody()) {
      // Kept as an index, which SolveContacts looks up again each time; colliders of the same body
      // can share one state.
      state.body = rope::FindOrAddBody(step.bodies, *body);
      const rope::BodyState& owner = step.bodies[state.body];
      // The conjugate is the inverse for a unit quaternion only. It brings the shape's pose into
      // the body's frame, taken at the body's end pose.
      const Quat inverse = glm::conjugate(owner.endRotation);
      state.localPosition = inverse * (state.shape.position - owner.endPosition);
      state.localRotation = inverse * state.shape.rotation;
      // Bounds how far the shape's centre may travel in the step: 3 m/s plus 2 rad/s at an arm of
      // 0.5 m is 4 m/s, so a dt of 0.02 adds 0.08 to the reach.
      sweep += (glm::length(owner.velocity) +
                glm::length(owner.angularVelocity) * glm::length(state.localPosition)) *
               dt;
    }
    Bounds reachable = BoundsOf(state.shape);
    reachable.Expand(2.0f * sweep);
    const Vec3 low = reachable.min();
    const Vec3 high = reachable.max();
    state.firstCandidate = static_cast<int>(step.candidates.size());
    for (; h < step.hits.size() && step.hits[h].index == state.index; ++h) {
      const int chunk = step.hits[h].chunk;
      // One test can dismiss sixteen particles before they are looked at singly.
      if (!Overlap(step.chunkLow[chunk], step.chunkHigh[chunk], low, high)) continue;
      const int last = std::min((chunk + 1) * kChunk, count);
      for (int i = chunk * kChunk; i < last; ++i) {
        const Vec3 ahead = _positions[i] + _velocities[i] * dt;
        // Tests the box around the particle's whole path, so one that would cross a thin collider
        // within the step is listed too.
        if (Overlap(glm::min(_positions[i], ahead), glm::max(_positions[i], ahead), low, high)) {
          step.candidates.push_back(i);
        }
      }
    }
    state.candidateCount = static_cast<int>(step.candidates.size()) - state.firstCandidate;
    // A collider without candidates is left out, so the substeps spend nothing on it.
    if (state.candidateCount > 0) step.colliders.push_back(state);
  }
}

// Resolves the contacts of one substep from the lists GatherCandidates filled. Colliders are taken
// in registry order and positions change in place, so a later collider sees what earlier ones have
// moved. The weights need an entry for each particle.
void Rope::SolveContacts(float h) {
  rope::StepState& step = *_step;
  const ContactRun run{_positions.data(), _previous.data(), step.weights.data(), particleRadius, h};
  for (const rope::ColliderState& state : step.colliders) {
    // A negative index means no rigid body, which selects the static branch of SolveAgainst.
    rope::BodyState* body = state.body >= 0 ? &step.bodies[state.body] : nullptr;
    const ColliderGeometry& shape = state.shape;
    const Vec3& position = state.position;
    const Mat3& axes = state.axes;
    switch (shape.kind) {
      case ColliderGeometry::Kind::Sphere:
        SolveAgainst(run, step, state, body, SphereDistance{shape, position, axes});
        break;
      case ColliderGeometry::Kind::Capsule:
        SolveAgainst(run, step, state, body, CapsuleDistance{shape, position, axes});
        break;
      case ColliderGeometry::Kind::Box:
        SolveAgainst(run, step, state, body, BoxDistance{shape, position, axes});
        break;
    }
  }
}

}  // namespace platform
