#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

namespace reflect {
template <class>
struct Describe;
}  // namespace reflect

/// The frame a translation or rotation is given in: world axes, or this transform's own.
enum class Space { World, Self };

class Transform;

/// Told when the world pose of a watched transform changes (its own move or an
/// ancestor's). A transform calls its watcher once, then stays queued until the watcher
/// calls TakeMove(), so a module keeps a list of moved transforms instead of scanning.
class TransformWatcher {
 public:
  /// Called from inside the setter that moved `moved` (or an ancestor); record, do not
  /// change any transform here.
  virtual void OnTransformMoved(Transform& moved) = 0;

 protected:
  ~TransformWatcher() = default;
};

/// Position, rotation and scale of a scene object, in a parent-child hierarchy.
/// Every scene object has exactly one, its first component; it cannot be removed.
/// The world pose is derived from the chain of parents and cached; a change marks the
/// transform and its descendants dirty, and each such change advances poseVersion()
/// and tells the transform's watcher, if it has one (how physics learns of moves).
class Transform final : public Component {
 public:
  Transform();
  ~Transform() override;
  /// The reflection table of Transform.
  const reflect::TypeInfo& Type() const override;

  /// World position; setting it keeps the world rotation (the local pose is derived).
  Vec3 position() const;
  void position(const Vec3& value);
  /// World rotation; setting it normalises and keeps the world position.
  Quat rotation() const;
  void rotation(const Quat& value);
  /// World scale, approximated as the product of local scales (no skew).
  Vec3 lossyScale() const;
  /// World rotation as Euler angles in degrees, each in [0, 360); applied about z first,
  /// then x, then y (see Euler()). At x = +-90 only y - z is defined; z then reads 0.
  Vec3 eulerAngles() const;
  void eulerAngles(const Vec3& degrees);

  /// Position, rotation and scale relative to the parent (to the world for a root).
  const Vec3& localPosition() const { return _localPosition; }
  void localPosition(const Vec3& value) {
    _localPosition = value;
    MarkDirty();
  }
  const Quat& localRotation() const { return _localRotation; }
  /// Normalises `value`.
  void localRotation(const Quat& value);
  /// Scale relative to the parent, per local axis.
  const Vec3& localScale() const { return _localScale; }
  void localScale(const Vec3& value);
  /// Local rotation as Euler angles in degrees, in the order and range of eulerAngles().
  Vec3 localEulerAngles() const;
  void localEulerAngles(const Vec3& degrees);

  /// Sets the world pose in one change (the watcher hears once).
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  /// Sets the local pose in one change; the rotation is normalised.
  void SetLocalPositionAndRotation(const Vec3& position, const Quat& rotation);

  /// World +z of this transform (unit length). Setting it turns the world rotation so
  /// that +z points along `direction`, keeping +y as close to world up as it can.
  Vec3 forward() const;
  void forward(const Vec3& direction);
  /// World +x of this transform (unit length).
  Vec3 right() const;
  /// World +y of this transform (unit length).
  Vec3 up() const;

  /// Moves by `translation`: along this transform's own axes (Space::Self, turned by
  /// the world rotation, not scaled) or along the world axes (Space::World).
  void Translate(const Vec3& translation, Space relativeTo = Space::Self);
  /// Turns by Euler angles in degrees (order of Euler()): about this transform's own
  /// axes (Space::Self, applied after the local rotation) or about the world axes
  /// (Space::World, applied before the world rotation). The position stays.
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  /// Turns position and rotation by `degrees` about the world axis `axis` through the
  /// world point `point` (left-hand rule: seen from the axis tip, positive turns clockwise;
  /// +90 about +y turns +z onto +x).
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  /// Turns the world rotation so that +z points at `worldPosition`, with +y as close
  /// to `worldUp` as it can be. Does nothing when the target is this position.
  void LookAt(const Vec3& worldPosition, const Vec3& worldUp = Vec3(0, 1, 0));

  /// A point from local to world space (scale, rotation and position).
  Vec3 TransformPoint(const Vec3& point) const;
  /// A point from world to local space.
  Vec3 InverseTransformPoint(const Vec3& point) const;
  /// A direction from local to world space: rotated only, length kept.
  Vec3 TransformDirection(const Vec3& direction) const;
  /// A direction from world to local space: rotated only, length kept.
  Vec3 InverseTransformDirection(const Vec3& direction) const;
  /// A vector from local to world space: scaled and rotated, not moved.
  Vec3 TransformVector(const Vec3& vector) const;
  /// A vector from world to local space: rotated and scaled back, not moved.
  Vec3 InverseTransformVector(const Vec3& vector) const;
  /// Local to world matrix, brought up to date on read.
  const Mat4& localToWorldMatrix() const;
  /// World to local matrix: the inverse of localToWorldMatrix(), kept until the world
  /// matrix changes (children placed in world space each frame read it many times).
  const Mat4& worldToLocalMatrix() const;

  /// The parent transform, or nullptr for a root of its scene.
  Transform* parent() const { return _parent; }
  /// Re-parents (nullptr makes a root of the scene the object is in). With
  /// `worldPositionStays` the world pose is kept, else the local pose. Refuses (with
  /// an error) a parent that is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// The topmost ancestor (this transform for a root).
  Transform* root() const;
  /// Number of direct children.
  std::size_t childCount() const { return _children.size(); }
  /// The child at `index` in sibling order; an index past the end throws out_of_range.
  Transform* GetChild(std::size_t index) const { return _children.at(index); }
  /// The children in sibling order (the order scene enumeration and drawing use).
  const std::vector<Transform*>& children() const { return _children; }
  /// The place among its siblings: under the parent, or among its scene's roots.
  std::size_t GetSiblingIndex() const;
  /// Moves this transform to place `index` among its siblings (the parent's children,
  /// or its scene's roots); an index past the end makes it the last. Poses stay.
  void SetSiblingIndex(std::size_t index);
  /// SetSiblingIndex to the first / the last place.
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Whether `ancestor` is this transform or lies above it.
  bool IsChildOf(const Transform& ancestor) const;
  /// A descendant by name, or by a path of names separated by '/'; nullptr if none.
  Transform* Find(std::string_view path) const;
  /// Makes every child a root of its scene, keeping world poses.
  void DetachChildren();

  /// Advances whenever the world pose changes (own or an ancestor's).
  std::uint64_t poseVersion() const { return _poseVersion; }
  /// Advances whenever any transform, in any engine, gains, loses or reorders a child:
  /// what lets a module keep the result of a walk of a tree until the tree changes.
  static std::uint64_t hierarchyVersion() { return s_hierarchyVersion; }

  /// The one watcher of this transform (nullptr: none). Attaching or detaching clears
  /// the queued flag; the watcher is not owned and must detach before it dies.
  TransformWatcher* watcher() const { return _watcher; }
  void watcher(TransformWatcher* value);
  /// True from a notification of the watcher until it calls TakeMove().
  bool moveQueued() const { return _moveQueued; }
  /// Acknowledges the last move: the next change of the world pose notifies again.
  /// Also brings the world pose up to date, which is what lets later moves of an
  /// ancestor reach this transform (a dirty ancestor does not revisit its subtree).
  void TakeMove();

 private:
  template <class>
  friend struct reflect::Describe;
  friend class Engine;
  friend class SceneObject;
  void MarkDirty() {
    ++_poseVersion;
    // The descendants of a dirty transform are dirty too (a child is only ever cleaned
    // after its parent), and their versions moved when they became dirty. A watched
    // transform that is not queued is clean (see TakeMove), so this never skips it.
    if (!_worldDirty) MarkSubtreeDirty();
    if (_watcher && !_moveQueued) QueueMove();
  }
  void QueueMove();
  void MarkSubtreeDirty();
  void UpdateWorld() const;
  void AttachChild(Transform* child, std::size_t index);
  void DetachFromParent();

  static inline std::uint64_t s_hierarchyVersion = 1;

  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  std::uint64_t _poseVersion = 1;
  TransformWatcher* _watcher = nullptr;
  bool _moveQueued = false;
  mutable Mat4 _localToWorld{1.0f};
  mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Made by the first read: most transforms are never inverted, and a large field holds
  // hundreds of thousands of them.
  mutable std::unique_ptr<Mat4> _worldToLocal;
  mutable bool _worldDirty = true;
  mutable bool _inverseStale = true;
};

}  // namespace platform
