#pragma once
#include <memory>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/RopeTypes.h"

namespace platform {

class PhysicsWorld;
class RopeSystem;
class RopeSolver;
namespace rope {
struct StepState;
}

/// A chain of particles simulated with XPBD: each physics step the rope system
/// advances it in `substeps` substeps (gravity and damping, then the distance
/// constraints of its elements solved together, optional bending, attachments and
/// collisions, one pass each; the distance pass is repeated, a few times at most, while
/// a fast bend leaves the chain off its length). Particles live in world space; the blueprint
/// (`points`, local to the rope's object when the rope is built) gives the initial shape and the
/// segments' rest lengths, which the stretching scale multiplies. Particle data is kept as parallel
/// arrays (positions, velocities, inverse masses) that a renderer can read directly.
class Rope final : public Component {
  PLATFORM_OBJECT(Rope)
 public:
  Rope();
  ~Rope() override;

  // Authored settings, read at each step (masses and points when the rope is built).
  /// The blueprint: particle positions in the rope object's local space.
  std::vector<Vec3> points;
  float particleRadius = 0.05f;
  float particleMass = 0.1f;
  /// Stretch per unit of tension (metres per newton); 0 is inextensible.
  float stretchCompliance = 0.0f;
  /// Bending compliance between every other particle; negative switches bending off.
  float bendCompliance = -1.0f;
  /// Fraction of velocity lost per second.
  float damping = 0.1f;
  int substeps = 10;
  /// The most substeps a file may ask for (each is a full pass over the rope).
  static constexpr int kMostSubsteps = 100;
  bool useGravity = true;
  bool collisions = true;
  /// Friction of particles against colliders; a contact uses the geometric mean of
  /// this and the collider's friction.
  float friction = 0.5f;
  /// Particles nearer a rope collider than this are listed as contacts.
  float contactOffset = 0.05f;
  std::vector<RopeAttachment> attachments;

  /// Raised after each step with this rope's contacts (FramePhase::RopeEvents).
  CallbackList<const std::vector<RopeContact>&> OnCollision;

  /// (Re)builds the particles from `points`, placed by the rope object's transform now.
  void Build();
  /// Replaces the blueprint with `count` points evenly spaced from `from` to `to`
  /// (local space) and rebuilds.
  void BuildLine(const Vec3& from, const Vec3& to, int count);

  float stretchingScale() const { return _stretchingScale; }
  /// Sets the factor on every rest length (values below 0.01 are raised to 0.01).
  void stretchingScale(float value);
  /// The blueprint's length along its points, before the stretching scale.
  float restLength() const { return _restLength; }
  /// The current length along the particles.
  float CalculateLength() const;
  const std::vector<RopeElement>& elements() const { return _elements; }
  int particleCount() const { return static_cast<int>(_positions.size()); }
  /// World position of a particle; the origin for an index out of range.
  Vec3 GetParticlePosition(int index) const;
  void SetParticlePosition(int index, const Vec3& position);
  const std::vector<Vec3>& positions() const { return _positions; }
  const std::vector<Vec3>& velocities() const { return _velocities; }
  const std::vector<float>& inverseMasses() const { return _inverseMasses; }

  /// Pins `particle` to a point of `target` (local `offset`), replacing any earlier pin.
  void Attach(int particle, Transform* target, const Vec3& offset = Vec3(0.0f));
  void Detach(int particle);

  /// The contacts of the last step.
  const std::vector<RopeContact>& contacts() const { return _contacts; }
  RopeSolver* solver() const;

  void OnEnable() override;
  void OnDisable() override;

  /// One physics step of `dt` seconds (called by the rope system).
  void Simulate(float dt, PhysicsWorld& physics, const RopeSystem& registry);

 private:
  friend class RopeSystem;
  /// One pass of the direct chain solve over the current positions; true when the
  /// constraints it started from were already met to within the tolerance.
  bool SolveChain(const std::vector<float>& weights, float scale, float alpha, bool first);
  /// Shortens every segment longer than its rest length (and the tolerance) from a held
  /// particle outwards; the last resort when the chain passes fall short.
  void LimitStretch(const std::vector<float>& weights);
  void GatherCandidates(float dt, PhysicsWorld& physics, const RopeSystem& registry);
  void SolveContacts(float h);

  std::vector<Vec3> _positions;
  std::vector<Vec3> _previous;
  std::vector<Vec3> _velocities;
  std::vector<float> _inverseMasses;
  std::vector<RopeElement> _elements;
  std::vector<float> _bendRest;
  std::vector<RopeContact> _contacts;
  std::vector<std::uint32_t> _contactGenerations;
  float _stretchingScale = 1.0f;
  float _restLength = 0.0f;
  bool _built = false;
  RopeSystem* _system = nullptr;
  Ref<RopeSolver> _solver;
  /// Kept between steps so that a step allocates nothing once grown.
  std::unique_ptr<rope::StepState> _step;
};

}  // namespace platform
