// The XPBD step of one rope. Sections: gathering (bodies, colliders, candidate pairs
// for the step), the substep loop, and the hand-over (contacts, body impulses).
//
// Bodies are advanced by the physics step before the rope step, so within the rope
// step a body is placed where it was at the substep's time: its end pose moved back
// along its velocity, plus the displacement the rope itself gave it in earlier substeps.
// What the rope did to a body is handed over at the end as a change of pose and velocity.
//
// The distance constraints of the chain are solved together, not one after another:
// linearised, they form a tridiagonal system (each segment shares a particle with its
// two neighbours), which the Thomas algorithm solves exactly in O(n). A rope therefore
// keeps its length under load with one pass per substep, where a sweep of single
// constraints would let it stretch with the square of its particle count.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSystem.h"
#include "platform/rope/ShapeDistance.h"

namespace platform {
namespace {

constexpr int kChunk = 16;
// An eliminated pivot this small, relative to the segment's weight, is a zero pivot: the
// chain cannot change its length at all there (taut between two held ends).
constexpr float kZeroPivot = 1e-4f;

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

Quat Rotated(const Quat& rotation, const Vec3& angle) {
  const float length = glm::length(angle);
  if (length < 1e-9f) return rotation;
  return glm::normalize(glm::angleAxis(length, angle / length) * rotation);
}

struct ColliderState {
  int index = -1;  // registry index
  int body = -1;   // into the body list, -1 for a static collider
  ColliderGeometry shape;
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float friction = 0.5f;
};

struct Candidate {
  int particle;
  int collider;
};

struct AttachmentState {
  int particle = 0;
  int body = -1;          // -1: pinned to a transform with no body
  Vec3 localPoint{0.0f};  // in the body's frame (or the transform's world point)
  Transform* transform = nullptr;
  Vec3 offset{0.0f};
};

int FindOrAddBody(std::vector<BodyState>& bodies, RigidBody& body) {
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i].body == &body) return static_cast<int>(i);
  }
  BodyState state;
  state.body = &body;
  state.endPosition = body.position();
  state.endRotation = body.rotation();
  state.position = state.endPosition;
  state.rotation = state.endRotation;
  if (!body.isKinematic()) {
    state.inverseMass = body.inverseMass();
    state.inverseInertia = body.inverseInertiaWorld();
  }
  state.velocity = body.velocity();
  state.angularVelocity = body.angularVelocity();
  bodies.push_back(state);
  return static_cast<int>(bodies.size() - 1);
}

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

}  // namespace

void Rope::SolveChain(const std::vector<float>& weights, float scale, float alpha) {
  const std::size_t segments = _elements.size();
  if (segments == 0) return;
  ChainScratch& k = _chain;
  k.direction.resize(segments);
  k.diagonal.resize(segments);
  k.upper.resize(segments);
  k.rhs.resize(segments);
  Vec3* direction = k.direction.data();
  float* diagonal = k.diagonal.data();  // holds the inverse of the eliminated diagonal
  float* upper = k.upper.data();
  float* rhs = k.rhs.data();
  Vec3* x = _positions.data();
  const float* w = weights.data();
  const RopeElement* elements = _elements.data();

  // Directions, residuals and forward elimination in one pass.
  for (std::size_t s = 0; s < segments; ++s) {
    const Vec3 delta = x[s + 1] - x[s];
    const float length = std::sqrt(glm::dot(delta, delta));
    const float inverseLength = length > 1e-9f ? 1.0f / length : 0.0f;
    direction[s] = delta * inverseLength;
    const float weight = w[s] + w[s + 1] + alpha;
    float d = weight;
    float r = length > 1e-9f ? elements[s].restLength * scale - length : 0.0f;
    if (s > 0) {
      // The matrix is symmetric: this row's lower entry is the previous row's upper one.
      const float lower = -w[s] * glm::dot(direction[s - 1], direction[s]);
      upper[s - 1] = lower;
      const float factor = lower * diagonal[s - 1];
      d -= factor * lower;
      r -= factor * rhs[s - 1];
    }
    if (d <= kZeroPivot * weight) {
      // Both ends held, or nothing left to move: this segment has no unknown.
      diagonal[s] = 0.0f;
      rhs[s] = 0.0f;
      upper[s] = 0.0f;
      continue;
    }
    diagonal[s] = 1.0f / d;
    rhs[s] = r;
    upper[s] = 0.0f;
  }
  // Back substitution leaves each segment's multiplier in rhs; then the corrections.
  for (std::size_t s = segments; s-- > 0;) {
    if (s + 1 < segments) rhs[s] -= upper[s] * rhs[s + 1];
    rhs[s] *= diagonal[s];
  }
  for (std::size_t s = 0; s < segments; ++s) {
    const Vec3 push = direction[s] * rhs[s];
    x[s] -= push * w[s];
    x[s + 1] += push * w[s + 1];
  }
}

void Rope::Simulate(float dt, PhysicsWorld& physics, const RopeSystem& registry) {
  const int count = particleCount();
  if (count == 0 || dt <= 0.0f) return;
  const int steps = std::max(substeps, 1);
  const float h = dt / static_cast<float>(steps);
  const Vec3 gravity = useGravity ? physics.gravity() : Vec3(0.0f);
  const float keep = std::max(0.0f, 1.0f - damping * h);

  // --- Gathering -----------------------------------------------------------------------
  std::vector<BodyState> bodies;
  std::vector<AttachmentState> pins;
  std::vector<float> w = _inverseMasses;
  for (const RopeAttachment& attachment : attachments) {
    Transform* target = attachment.target.Get();
    if (!target || attachment.particle < 0 || attachment.particle >= count) continue;
    AttachmentState pin;
    pin.particle = attachment.particle;
    pin.transform = target;
    pin.offset = attachment.localOffset;
    RigidBody* body = target->sceneObject()->GetComponentInParent<RigidBody>();
    if (body && body->isActiveAndEnabled()) {
      pin.body = FindOrAddBody(bodies, *body);
      const BodyState& state = bodies[pin.body];
      pin.localPoint = glm::conjugate(state.endRotation) *
                       (target->TransformPoint(attachment.localOffset) - state.endPosition);
    }
    // A pin to something that does not yield holds its particle still.
    if (pin.body < 0 || !bodies[pin.body].movable()) w[pin.particle] = 0.0f;
    pins.push_back(pin);
  }
  // In the chain solve a particle pinned to a body carries the body's mass too, so the
  // chain pulls on the pair; the pin then shares the correction between the two.
  std::vector<float> chainWeights;
  for (const AttachmentState& pin : pins) {
    if (pin.body < 0 || !bodies[pin.body].movable() || w[pin.particle] == 0.0f) continue;
    if (chainWeights.empty()) chainWeights = w;
    const float mass = 1.0f / w[pin.particle] + 1.0f / bodies[pin.body].inverseMass;
    chainWeights[pin.particle] = 1.0f / mass;
  }
  const std::vector<float>& chainW = chainWeights.empty() ? w : chainWeights;

  std::vector<ColliderState> colliders;
  std::vector<Candidate> candidates;
  if (collisions) {
    const PhysicsLayers& layers = physics.layers();
    const int ownLayer = sceneObject()->layer();
    const float reach = particleRadius + contactOffset;
    for (int first = 0; first < count; first += kChunk) {
      const int last = std::min(first + kChunk, count);
      Vec3 low = _positions[first];
      Vec3 high = low;
      for (int i = first; i < last; ++i) {
        const Vec3 ahead = _positions[i] + _velocities[i] * dt;
        low = glm::min(low, glm::min(_positions[i], ahead));
        high = glm::max(high, glm::max(_positions[i], ahead));
      }
      const Bounds chunk = Bounds::FromMinMax(low - Vec3(reach), high + Vec3(reach));
      physics.QueryColliders(chunk, [&](Collider& collider) {
        const int index = registry.IndexOf(collider);
        if (index < 0 || !layers.Collides(ownLayer, collider.sceneObject()->layer())) return;
        int slot = -1;
        for (std::size_t c = 0; c < colliders.size(); ++c) {
          if (colliders[c].index == index) slot = static_cast<int>(c);
        }
        if (slot < 0) {
          ColliderState state;
          state.index = index;
          state.shape = collider.worldGeometry();
          state.friction =
              std::sqrt(std::max(friction, 0.0f) * std::max(collider.friction(), 0.0f));
          if (RigidBody* body = collider.attachedRigidbody()) {
            state.body = FindOrAddBody(bodies, *body);
            const BodyState& owner = bodies[state.body];
            const Quat inverse = glm::conjugate(owner.endRotation);
            state.localPosition = inverse * (state.shape.position - owner.endPosition);
            state.localRotation = inverse * state.shape.rotation;
          }
          colliders.push_back(state);
          slot = static_cast<int>(colliders.size() - 1);
        }
        const ColliderState& state = colliders[slot];
        Bounds reachable = BoundsOf(state.shape);
        float sweep = reach;
        if (state.body >= 0) {
          const BodyState& owner = bodies[state.body];
          sweep += (glm::length(owner.velocity) +
                    glm::length(owner.angularVelocity) * glm::length(state.localPosition)) *
                   dt;
        }
        reachable.Expand(2.0f * sweep);
        for (int i = first; i < last; ++i) {
          const Vec3 ahead = _positions[i] + _velocities[i] * dt;
          Bounds path =
              Bounds::FromMinMax(glm::min(_positions[i], ahead), glm::max(_positions[i], ahead));
          if (path.Intersects(reachable)) candidates.push_back({i, slot});
        }
      });
    }
  }

  const float scale = _stretchingScale;
  const float stretchAlpha = std::max(stretchCompliance, 0.0f) / (h * h);
  const bool bending = bendCompliance >= 0.0f && count >= 3;
  const float bendAlpha = std::max(bendCompliance, 0.0f) / (h * h);
  std::vector<Vec3> colliderPositions(colliders.size());
  std::vector<Quat> colliderRotations(colliders.size());
  std::vector<Mat3> colliderAxes(colliders.size());

  // --- Substeps ------------------------------------------------------------------------
  for (int step = 0; step < steps; ++step) {
    const float behind = dt * (1.0f - static_cast<float>(step + 1) / static_cast<float>(steps));
    for (BodyState& body : bodies) {
      body.displacement += body.deltaVelocity * h;
      body.turn += body.deltaAngular * h;
      body.position = body.endPosition - body.velocity * behind + body.displacement;
      body.rotation = Rotated(body.endRotation, body.turn - body.angularVelocity * behind);
    }
    for (std::size_t c = 0; c < colliders.size(); ++c) {
      const ColliderState& state = colliders[c];
      if (state.body < 0) {
        colliderPositions[c] = state.shape.position;
        colliderRotations[c] = state.shape.rotation;
      } else {
        const BodyState& owner = bodies[state.body];
        colliderPositions[c] = owner.position + owner.rotation * state.localPosition;
        colliderRotations[c] = owner.rotation * state.localRotation;
      }
      colliderAxes[c] = glm::mat3_cast(colliderRotations[c]);
    }

    for (int i = 0; i < count; ++i) {
      _previous[i] = _positions[i];
      if (w[i] == 0.0f) continue;
      _velocities[i] = (_velocities[i] + gravity * h) * keep;
      _positions[i] += _velocities[i] * h;
    }

    for (const AttachmentState& pin : pins) {
      if (pin.body >= 0 && bodies[pin.body].movable()) continue;
      _positions[pin.particle] =
          pin.body >= 0 ? bodies[pin.body].position + bodies[pin.body].rotation * pin.localPoint
                        : pin.transform->TransformPoint(pin.offset);
    }

    SolveChain(chainW, scale, stretchAlpha);

    if (bending) {
      for (int i = 0; i + 2 < count; ++i) {
        const float weight = w[i] + w[i + 2] + bendAlpha;
        if (weight <= 0.0f) continue;
        const Vec3 delta = _positions[i + 2] - _positions[i];
        const float length = glm::length(delta);
        if (length < 1e-9f) continue;
        const float lambda = -(length - _bendRest[i] * scale) / weight;
        const Vec3 correction = delta * (lambda / length);
        _positions[i] -= correction * w[i];
        _positions[i + 2] += correction * w[i + 2];
      }
    }

    // Two-way pins: the particle and the body share the correction by their masses.
    for (const AttachmentState& pin : pins) {
      if (pin.body < 0 || !bodies[pin.body].movable()) continue;
      BodyState& body = bodies[pin.body];
      const Vec3 target = body.position + body.rotation * pin.localPoint;
      const Vec3 delta = _positions[pin.particle] - target;
      const float length = glm::length(delta);
      if (length < 1e-9f) continue;
      const Vec3 direction = delta / length;
      const float weight = w[pin.particle] + body.InverseMassAt(target, direction);
      if (weight <= 0.0f) continue;
      const float lambda = length / weight;
      _positions[pin.particle] -= direction * (lambda * w[pin.particle]);
      body.Push(direction * lambda, target, h);
    }

    for (const Candidate& candidate : candidates) {
      const int i = candidate.particle;
      if (w[i] == 0.0f) continue;
      const ColliderState& state = colliders[candidate.collider];
      const rope::SurfaceDistance surface =
          rope::DistanceToShape(state.shape, colliderPositions[candidate.collider],
                                colliderAxes[candidate.collider], _positions[i]);
      const float depth = particleRadius - surface.distance;
      if (depth <= 0.0f) continue;
      BodyState* body = state.body >= 0 ? &bodies[state.body] : nullptr;
      const Vec3& normal = surface.normal;
      const float weight = w[i] + (body ? body->InverseMassAt(surface.surface, normal) : 0.0f);
      const float lambda = depth / weight;
      _positions[i] += normal * (lambda * w[i]);
      if (body) body->Push(-normal * lambda, surface.surface, h);

      // Friction: undo the sliding relative to the surface, up to the friction cone.
      const Vec3 surfaceMotion = body ? body->VelocityAt(surface.surface) * h : Vec3(0.0f);
      const Vec3 motion = (_positions[i] - _previous[i]) - surfaceMotion;
      const Vec3 slide = motion - normal * glm::dot(motion, normal);
      const float slideLength = glm::length(slide);
      if (slideLength < 1e-9f || state.friction <= 0.0f) continue;
      const Vec3 tangent = slide / slideLength;
      const float tangentWeight =
          w[i] + (body ? body->InverseMassAt(surface.surface, tangent) : 0.0f);
      const float frictionLambda = std::min(slideLength / tangentWeight, state.friction * lambda);
      _positions[i] -= tangent * (frictionLambda * w[i]);
      if (body) body->Push(tangent * frictionLambda, surface.surface, h);
    }

    const float inverseH = 1.0f / h;
    for (int i = 0; i < count; ++i) _velocities[i] = (_positions[i] - _previous[i]) * inverseH;
  }

  // --- Hand-over -----------------------------------------------------------------------
  _contacts.clear();
  _contactGenerations.clear();
  for (const Candidate& candidate : candidates) {
    const ColliderState& state = colliders[candidate.collider];
    const rope::SurfaceDistance surface =
        rope::DistanceToShape(state.shape, colliderPositions[candidate.collider],
                              colliderAxes[candidate.collider], _positions[candidate.particle]);
    const float distance = surface.distance - particleRadius;
    if (distance >= contactOffset) continue;
    RopeContact contact;
    contact.distance = distance;
    contact.colliderIndex = state.index;
    contact.particleIndex = candidate.particle;
    contact.normal = surface.normal;
    contact.point = surface.surface;
    _contacts.push_back(contact);
    _contactGenerations.push_back(registry.Generation(state.index));
  }
  for (const BodyState& body : bodies) {
    if (!body.movable()) continue;
    if (VecEquals(body.deltaVelocity, Vec3(0.0f)) && VecEquals(body.deltaAngular, Vec3(0.0f))) {
      continue;
    }
    // Position and velocity both, as a substep would: leaving the pose behind would let a
    // hanging body creep away from its rope one step at a time.
    body.body->position(body.endPosition + body.displacement);
    body.body->rotation(Rotated(body.endRotation, body.turn));
    body.body->velocity(body.velocity + body.deltaVelocity);
    body.body->angularVelocity(body.angularVelocity + body.deltaAngular);
  }
}

}  // namespace platform
