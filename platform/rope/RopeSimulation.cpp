// The XPBD step of one rope. Sections: gathering (bodies, pins, colliders and candidate
// particles for the step), the substep loop, and the hand-over (contacts, body impulses).
// The chain solve is in RopeChain.cpp, collisions in RopeContacts.cpp.
//
// Bodies are advanced by the physics step before the rope step, so within the rope
// step a body is placed where it was at the substep's time: its end pose moved back
// along its velocity, plus the displacement the rope itself gave it in earlier substeps.
// What the rope did to a body is handed over at the end as a change of pose and velocity.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeStepState.h"
#include "platform/rope/RopeSystem.h"
#include "platform/rope/ShapeDistance.h"

namespace platform {
namespace rope {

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

}  // namespace rope

namespace {

// Passes of the chain solve beyond the first in one substep, at most (see RopeChain.cpp).
constexpr int kExtraChainPasses = 3;

Quat Rotated(const Quat& rotation, const Vec3& angle) {
  const float length = glm::length(angle);
  if (length < 1e-9f) return rotation;
  return glm::normalize(glm::angleAxis(length, angle / length) * rotation);
}

}  // namespace

void Rope::Simulate(float dt, PhysicsWorld& physics, const RopeSystem& registry) {
  const int count = particleCount();
  if (count == 0 || dt <= 0.0f) return;
  const int steps = std::max(substeps, 1);
  const float h = dt / static_cast<float>(steps);
  const Vec3 gravity = useGravity ? physics.gravity() : Vec3(0.0f);
  const float inverseH = 1.0f / h;
  const float keep = std::max(0.0f, 1.0f - damping * h);
  rope::StepState& state = *_step;

  // --- Gathering -----------------------------------------------------------------------
  std::vector<rope::BodyState>& bodies = state.bodies;
  std::vector<rope::AttachmentState>& pins = state.pins;
  bodies.clear();
  pins.clear();
  state.colliders.clear();
  state.candidates.clear();
  state.weights.assign(_inverseMasses.begin(), _inverseMasses.end());
  std::vector<float>& w = state.weights;
  for (const RopeAttachment& attachment : attachments) {
    Transform* target = attachment.target.Get();
    if (!target || attachment.particle < 0 || attachment.particle >= count) continue;
    rope::AttachmentState pin;
    pin.particle = attachment.particle;
    pin.transform = target;
    pin.offset = attachment.localOffset;
    RigidBody* body = target->sceneObject()->GetComponentInParent<RigidBody>();
    if (body && body->isActiveAndEnabled()) {
      pin.body = rope::FindOrAddBody(bodies, *body);
      const rope::BodyState& owner = bodies[pin.body];
      pin.localPoint = glm::conjugate(owner.endRotation) *
                       (target->TransformPoint(attachment.localOffset) - owner.endPosition);
    }
    // A pin to something that does not yield holds its particle still.
    if (pin.body < 0 || !bodies[pin.body].movable()) w[pin.particle] = 0.0f;
    pins.push_back(pin);
  }
  // In the chain solve a particle pinned to a body carries the body's mass too, so the
  // chain pulls on the pair; the pin then shares the correction between the two.
  bool heavyPins = false;
  for (const rope::AttachmentState& pin : pins) {
    if (pin.body < 0 || !bodies[pin.body].movable() || w[pin.particle] == 0.0f) continue;
    if (!heavyPins) state.chainWeights.assign(w.begin(), w.end());
    heavyPins = true;
    const float mass = 1.0f / w[pin.particle] + 1.0f / bodies[pin.body].inverseMass;
    state.chainWeights[pin.particle] = 1.0f / mass;
  }
  const std::vector<float>& chainW = heavyPins ? state.chainWeights : w;

  if (collisions) GatherCandidates(dt, physics, registry);

  const float scale = _stretchingScale;
  const float stretchAlpha = std::max(stretchCompliance, 0.0f) / (h * h);
  const bool bending = bendCompliance >= 0.0f && count >= 3;
  const float bendAlpha = std::max(bendCompliance, 0.0f) / (h * h);

  // --- Substeps ------------------------------------------------------------------------
  for (int step = 0; step < steps; ++step) {
    const float behind = dt * (1.0f - static_cast<float>(step + 1) / static_cast<float>(steps));
    for (rope::BodyState& body : bodies) {
      body.displacement += body.deltaVelocity * h;
      body.turn += body.deltaAngular * h;
      body.position = body.endPosition - body.velocity * behind + body.displacement;
      body.rotation = Rotated(body.endRotation, body.turn - body.angularVelocity * behind);
    }
    for (rope::ColliderState& collider : state.colliders) {
      if (collider.body < 0) continue;  // static: placed once, when gathered
      const rope::BodyState& owner = bodies[collider.body];
      collider.position = owner.position + owner.rotation * collider.localPosition;
      collider.axes = glm::mat3_cast(owner.rotation * collider.localRotation);
    }

    // The previous substep's velocities are taken here, in the same pass as the
    // prediction, and once more after the last substep.
    const bool settle = step > 0;
    for (int i = 0; i < count; ++i) {
      if (settle) _velocities[i] = (_positions[i] - _previous[i]) * inverseH;
      _previous[i] = _positions[i];
      if (w[i] == 0.0f) continue;
      _velocities[i] = (_velocities[i] + gravity * h) * keep;
      _positions[i] += _velocities[i] * h;
    }

    for (const rope::AttachmentState& pin : pins) {
      if (pin.body >= 0 && bodies[pin.body].movable()) continue;
      _positions[pin.particle] =
          pin.body >= 0 ? bodies[pin.body].position + bodies[pin.body].rotation * pin.localPoint
                        : pin.transform->TransformPoint(pin.offset);
    }

    bool met = SolveChain(chainW, scale, stretchAlpha, true);
    for (int pass = 0; !met && pass < kExtraChainPasses; ++pass) {
      met = SolveChain(chainW, scale, stretchAlpha, false);
    }
    // A compliant rope may stretch by design; only an inextensible one is held to length.
    if (!met && stretchAlpha == 0.0f) LimitStretch(w);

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
    for (const rope::AttachmentState& pin : pins) {
      if (pin.body < 0 || !bodies[pin.body].movable()) continue;
      rope::BodyState& body = bodies[pin.body];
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

    SolveContacts(h);
  }
  for (int i = 0; i < count; ++i) _velocities[i] = (_positions[i] - _previous[i]) * inverseH;

  // --- Hand-over -----------------------------------------------------------------------
  _contacts.clear();
  _contactGenerations.clear();
  const float reach = particleRadius + contactOffset;
  rope::SurfaceDistance surface;
  for (const rope::ColliderState& collider : state.colliders) {
    const std::uint32_t generation = registry.Generation(collider.index);
    for (int c = 0; c < collider.candidateCount; ++c) {
      const int i = state.candidates[collider.firstCandidate + c];
      if (!rope::NearShape(collider.shape, collider.position, collider.axes, _positions[i], reach,
                           surface)) {
        continue;
      }
      RopeContact contact;
      contact.distance = surface.distance - particleRadius;
      contact.colliderIndex = collider.index;
      contact.particleIndex = i;
      contact.normal = surface.normal;
      contact.point = surface.surface;
      _contacts.push_back(contact);
      _contactGenerations.push_back(generation);
    }
  }
  for (const rope::BodyState& body : bodies) {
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
