/*
 * Owns a rope's settings and particle arrays and turns the blueprint points into both. Build
 * places the particles in world space and derives the elements and bend lengths that the chain
 * solve works on, so it has to run before the rope is stepped. Enabling builds once, looks up the
 * solver and joins the rope system; disabling leaves it. The remaining methods edit the blueprint,
 * single particles or the list of pins.
 */
#include "platform/rope/Rope.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/rope/RopeSolver.h"
#include "platform/rope/RopeStepState.h"
#include "platform/rope/RopeSystem.h"

PLATFORM_REGISTER_TYPE(platform::RopeAttachment, "platform::RopeAttachment") {
  type.Field("particle", &platform::RopeAttachment::particle)
      .Field("target", &platform::RopeAttachment::target)
      .Field("localOffset", &platform::RopeAttachment::localOffset);
}

PLATFORM_REGISTER_TYPE(platform::Rope, "platform::Rope") {
  using platform::Rope;
  constexpr auto kAuthored = platform::reflect::kPublicAuthored;
  type.Base<platform::Component>()
      .Field("points", &Rope::points, kAuthored)
      .Field("particleRadius", &Rope::particleRadius, kAuthored)
      .Field("particleMass", &Rope::particleMass, kAuthored)
      .Field("stretchCompliance", &Rope::stretchCompliance, kAuthored)
      .Field("bendCompliance", &Rope::bendCompliance, kAuthored)
      .Field("damping", &Rope::damping, kAuthored)
      .Field("substeps", &Rope::substeps, kAuthored)
      .Range(1, Rope::kMostSubsteps)
      .Field("useGravity", &Rope::useGravity, kAuthored)
      .Field("collisions", &Rope::collisions, kAuthored)
      .Field("friction", &Rope::friction, kAuthored)
      .Field("contactOffset", &Rope::contactOffset, kAuthored)
      .Field("attachments", &Rope::attachments, kAuthored)
      .Field("stretchingScale", &Rope::_stretchingScale, kAuthored);
}

namespace platform {

Rope::Rope() : _step(std::make_unique<rope::StepState>()) {}
Rope::~Rope() = default;

void Rope::OnEnable() {
  // Built on the first enable only, so a rope switched off and on again keeps its shape. This
  // comes before Add, which hands the rope over with its arrays sized.
  if (!_built) Build();
  _solver = sceneObject()->GetComponentInParent<RopeSolver>(true);
  Engine::Current().GetSystem<RopeSystem>().Add(*this);
}

void Rope::OnDisable() {
  if (_system) _system->Remove(*this);
}

RopeSolver* Rope::solver() const {
  return _solver.Get();
}

void Rope::Build() {
  const std::size_t count = points.size();
  _positions.resize(count);
  _previous.resize(count);
  _velocities.assign(count, Vec3(0.0f));
  // A mass of zero or less falls back to an inverse mass of 1; the default mass of 0.1 gives 10.
  const float inverseMass = particleMass > 0.0f ? 1.0f / particleMass : 1.0f;
  _inverseMasses.assign(count, inverseMass);
  for (std::size_t i = 0; i < count; ++i) {
    _positions[i] = transform()->TransformPoint(points[i]);
    // Equal to the position, so that placing the particles does not count as motion.
    _previous[i] = _positions[i];
  }
  _elements.clear();
  _bendRest.clear();
  _restLength = 0.0f;
  // Written as i + 1 < count because count is unsigned: count - 1 would wrap around for an empty
  // blueprint. Four points give three elements here and two bend lengths below.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // Rest lengths come from the blueprint's own space, so the object's scale at build
    // time does not change them.
    const float length = glm::length(points[i + 1] - points[i]);
    _elements.push_back({static_cast<int>(i), static_cast<int>(i + 1), length});
    _restLength += length;
  }
  for (std::size_t i = 0; i + 2 < count; ++i) {
    _bendRest.push_back(glm::length(points[i + 2] - points[i]));
  }
  _contacts.clear();
  _built = true;
}

void Rope::BuildLine(const Vec3& from, const Vec3& to, int count) {
  // At least two points, which also keeps the divisor count - 1 above zero. A count of 5 places
  // points at 0, 0.25, 0.5, 0.75 and 1 of the way.
  count = std::max(count, 2);
  points.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    points[i] = from + (to - from) * (static_cast<float>(i) / static_cast<float>(count - 1));
  }
  Build();
}

void Rope::stretchingScale(float value) {
  // The floor keeps a zero or negative factor from collapsing or inverting the rest lengths.
  _stretchingScale = std::max(value, 0.01f);
}

float Rope::CalculateLength() const {
  float length = 0.0f;
  for (std::size_t i = 0; i + 1 < _positions.size(); ++i) {
    length += glm::length(_positions[i + 1] - _positions[i]);
  }
  return length;
}

Vec3 Rope::GetParticlePosition(int index) const {
  if (index < 0 || index >= particleCount()) return Vec3(0.0f);
  return _positions[static_cast<std::size_t>(index)];
}

void Rope::SetParticlePosition(int index, const Vec3& position) {
  if (index < 0 || index >= particleCount()) return;
  _positions[index] = position;
  // Moved together with the position and the velocity cleared, or the jump would look like motion
  // within the step and fling the particle.
  _previous[index] = position;
  _velocities[index] = Vec3(0.0f);
}

void Rope::Attach(int particle, Transform* target, const Vec3& offset) {
  Detach(particle);
  RopeAttachment attachment;
  attachment.particle = particle;
  attachment.target = target;
  attachment.localOffset = offset;
  attachments.push_back(attachment);
}

void Rope::Detach(int particle) {
  // Drops each pin of this particle, duplicates in the authored list included; without a match the
  // list stays as it is.
  std::erase_if(attachments,
                [particle](const RopeAttachment& a) { return a.particle == particle; });
}

}  // namespace platform
