#pragma once
// What one rope step works on: the bodies, pins and colliders it gathered, the candidate
// particles per collider and the chain solve's arrays. A rope keeps one of these between
// steps so that a step allocates nothing once the arrays have grown to their size.
#include <vector>

#include "platform/math/Types.h"
#include "platform/physics/Collider.h"

namespace platform {

class RigidBody;
class Transform;

namespace rope {

/// A body the rope touches or hangs on, and what the rope did to it this step.
struct BodyState {
  RigidBody* body = nullptr;
  Vec3 endPosition{0.0f};
  Quat endRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
  float inverseMass = 0.0f;
  Mat3 inverseInertia{0.0f};
  Vec3 deltaVelocity{0.0f};
  Vec3 deltaAngular{0.0f};
  Vec3 displacement{0.0f};
  Vec3 turn{0.0f};
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  bool movable() const { return inverseMass > 0.0f; }

  /// Generalised inverse mass for a push along `direction` at `point`.
  float InverseMassAt(const Vec3& point, const Vec3& direction) const {
    if (!movable()) return 0.0f;
    const Vec3 arm = glm::cross(point - position, direction);
    return inverseMass + glm::dot(arm, inverseInertia * arm);
  }
  /// Moves the body by a positional impulse at `point` (what a substep's correction does).
  void Push(const Vec3& impulse, const Vec3& point, float substep) {
    if (!movable()) return;
    const Vec3 linear = impulse * inverseMass;
    const Vec3 angular = inverseInertia * glm::cross(point - position, impulse);
    displacement += linear;
    turn += angular;
    deltaVelocity += linear / substep;
    deltaAngular += angular / substep;
    position += linear;
  }
  /// Velocity of the body's material at `point` during this substep.
  Vec3 VelocityAt(const Vec3& point) const {
    return velocity + deltaVelocity + glm::cross(angularVelocity + deltaAngular, point - position);
  }
};

/// The index of `body` in `bodies`, appended (with its pose and motion now) if missing.
int FindOrAddBody(std::vector<BodyState>& bodies, RigidBody& body);

/// A rope collider met this step, with where it is during the current substep and the
/// particles that may reach it (a run of StepState::candidates).
struct ColliderState {
  int index = -1;  // registry index
  int body = -1;   // into StepState::bodies, -1 for a static collider
  ColliderGeometry shape;
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float friction = 0.5f;
  Vec3 position{0.0f};
  Mat3 axes{1.0f};
  int firstCandidate = 0;
  int candidateCount = 0;
};

struct AttachmentState {
  int particle = 0;
  int body = -1;          // -1: pinned to a transform with no body
  Vec3 localPoint{0.0f};  // in the body's frame (or the transform's world point)
  Transform* transform = nullptr;
  Vec3 offset{0.0f};
};

/// The chain solve's per-segment arrays (see Rope::SolveChain).
struct ChainArrays {
  std::vector<float> dx, dy, dz;  // segment vectors, then their directions
  std::vector<float> rest;        // scaled rest lengths
  std::vector<float> weight;      // diagonal entry
  std::vector<float> coupling;    // entry between a segment and the one before it
  std::vector<float> pivot;       // eliminated row's factor on the multiplier beside it
  std::vector<float> rhs;         // eliminated row's constant, then the multiplier
  std::vector<float> total;       // multipliers summed over the passes of a substep
};

/// A rope collider's broadphase box met the swept box of a run of particles.
struct ChunkHit {
  int index;  // registry index
  int chunk;
  Collider* collider;
};

struct StepState {
  std::vector<BodyState> bodies;
  std::vector<AttachmentState> pins;
  std::vector<float> weights;            // particles' inverse masses, 0 where held still
  std::vector<float> chainWeights;       // as weights, pinned particles carrying their body
  std::vector<ColliderState> colliders;  // those with candidates, by registry index
  std::vector<ChunkHit> hits;
  std::vector<int> candidates;  // particle indices, grouped by collider
  std::vector<Vec3> chunkLow;   // swept bounds of runs of particles
  std::vector<Vec3> chunkHigh;
  ChainArrays chain;
};

}  // namespace rope
}  // namespace platform
