#pragma once
// Joint building of the physics world: turns each ConfigurableJoint into a simulated
// constraint between its bodies, rebuilt whenever the joint or one of its bodies changes.
// Joints waiting for a rebuild sit in a list of their own, and a body finds its joints
// among its object's components and in an index of the joints connected to it, so a
// field of many jointed bodies costs nothing per step while its joints stand. Internal
// to platform/physics.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace platform {
class ConfigurableJoint;
class RigidBody;
}  // namespace platform

namespace platform::physics {

struct Actor;
class World;

/// The simulated constraint of one joint (owned by the joint while it is built).
struct JointConstraint final : btGeneric6DofSpring2Constraint {
  using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
};

/// The bodies and frames a joint's constraint was built with, kept while a dormant body
/// holds the joint out of the simulation; the constraint is remade from them, unchanged.
struct HeldJoint {
  btRigidBody* bodyA = nullptr;
  btRigidBody* bodyB = nullptr;
  btTransform frameA;
  btTransform frameB;
};

class JointBuilder {
 public:
  explicit JointBuilder(World& world) : _world(world) {}

  /// Drops every constraint and lets the joints go (the world is ending).
  void ReleaseAll();
  void Add(ConfigurableJoint& joint);
  void Remove(ConfigurableJoint& joint);
  void Changed(ConfigurableJoint& joint);
  /// Joints of `body` (on its object or connected to it) are rebuilt in the next flush;
  /// with `drop`, their constraints go at once (the body is leaving).
  void BodyChanged(const RigidBody& body, bool drop);
  /// Some joint may now be buildable (a body entered the simulation).
  void MarkDirty() { _dirty = true; }
  /// Rebuilds the joints marked for it (the last part of a flush), in the order the
  /// joints were added: the constraints enter the solver in it.
  void RebuildDirty();
  /// Takes the constraints of `actor`'s joints down and marks them for a rebuild.
  void DropJointsOf(const Actor& actor);
  /// Takes the constraints of a sleeping `actor` out of the simulation / back in.
  void Suspend(const Actor& actor);
  void Resume(const Actor& actor);
  /// The actor at the other end of `joint` from `actor`; nullptr for the world.
  static Actor* OtherSide(const ConfigurableJoint& joint, const Actor& actor);

 private:
  using JointList = std::vector<ConfigurableJoint*>;

  static bool EarlierAdded(const ConfigurableJoint* x, const ConfigurableJoint* y);
  /// The bodies of `joint`'s constraint, built or held; nulls when it has none.
  static std::pair<btRigidBody*, btRigidBody*> BodiesOf(const ConfigurableJoint& joint);
  /// The constraint `joint`'s settings make between the bodies at the frames given.
  static std::unique_ptr<JointConstraint> MakeConstraint(const ConfigurableJoint& joint,
                                                         btRigidBody& bodyA, btRigidBody& bodyB,
                                                         const btTransform& frameA,
                                                         const btTransform& frameB);
  /// Swaps `joint` out of `list`, where `slot` is its place; the one moved takes it.
  static void SwapOut(JointList& list, ConfigurableJoint& joint, int ConfigurableJoint::*slot);
  void Drop(ConfigurableJoint& joint);
  void Rebuild(ConfigurableJoint& joint);
  /// Marks `joint` for a rebuild (it joins the pending list once).
  void Mark(ConfigurableJoint& joint);
  void Unmark(ConfigurableJoint& joint);
  void Index(ConfigurableJoint& joint);
  void Unindex(ConfigurableJoint& joint);

  World& _world;
  JointList _joints;   // every registered joint, by slot
  JointList _pending;  // the marked ones, by pending slot
  JointList _building;
  JointList _candidates;
  JointList _dropping;  // DropJointsOf's copy of a body's joints, kept to spare allocations
  std::unordered_map<const RigidBody*, JointList> _byConnected;
  std::uint64_t _sequence = 0;
  bool _dirty = false;
};

}  // namespace platform::physics
