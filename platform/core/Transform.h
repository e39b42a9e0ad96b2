#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

namespace reflect {
template <class>
struct Describe;
}  // namespace reflect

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
  const reflect::TypeInfo& Type() const override;

  Vec3 position() const;
  void position(const Vec3& value);
  Quat rotation() const;
  void rotation(const Quat& value);
  /// World scale, approximated as the product of local scales (no skew).
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;
  void eulerAngles(const Vec3& degrees);

  const Vec3& localPosition() const { return _localPosition; }
  void localPosition(const Vec3& value) {
    _localPosition = value;
    MarkDirty();
  }
  const Quat& localRotation() const { return _localRotation; }
  void localRotation(const Quat& value);
  const Vec3& localScale() const { return _localScale; }
  void localScale(const Vec3& value);
  Vec3 localEulerAngles() const;
  void localEulerAngles(const Vec3& degrees);

  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  void SetLocalPositionAndRotation(const Vec3& position, const Quat& rotation);

  Vec3 forward() const;
  void forward(const Vec3& direction);
  Vec3 right() const;
  Vec3 up() const;

  void Translate(const Vec3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPosition, const Vec3& worldUp = Vec3(0, 1, 0));

  Vec3 TransformPoint(const Vec3& point) const;
  Vec3 InverseTransformPoint(const Vec3& point) const;
  Vec3 TransformDirection(const Vec3& direction) const;
  Vec3 InverseTransformDirection(const Vec3& direction) const;
  Vec3 TransformVector(const Vec3& vector) const;
  Vec3 InverseTransformVector(const Vec3& vector) const;
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  Transform* parent() const { return _parent; }
  /// Re-parents (nullptr makes a root of the scene the object is in). With
  /// `worldPositionStays` the world pose is kept, else the local pose. Refuses (with
  /// an error) a parent that is this transform or one of its descendants.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  std::size_t childCount() const { return _children.size(); }
  Transform* GetChild(std::size_t index) const { return _children.at(index); }
  const std::vector<Transform*>& children() const { return _children; }
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;
  /// A descendant by name, or by a path of names separated by '/'; nullptr if none.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  /// Advances whenever the world pose changes (own or an ancestor's).
  std::uint64_t poseVersion() const { return _poseVersion; }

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
  mutable bool _worldDirty = true;
};

}  // namespace platform
