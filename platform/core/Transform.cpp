/*
 * Keeps the local pose as the source of truth and derives the world matrix and rotation from it on
 * demand. Setters write local values and mark the subtree dirty; world readers go through
 * UpdateWorld, which brings the ancestors up to date first. World-space setters convert to local
 * values through the parent. Hierarchy edits keep the parent link, the parent's child list or the
 * scene's root list, and s_hierarchyVersion in step, and SetParent also carries over scene
 * membership and active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Transform, "platform::Transform") {
  type.Base<Component>()
      .Field("localPosition", &Transform::_localPosition, reflect::kAuthored)
      .Field("localRotation", &Transform::_localRotation, reflect::kAuthored)
      .Field("localScale", &Transform::_localScale, reflect::kAuthored);
}

Transform::Transform() = default;
const reflect::TypeInfo& Transform::Type() const {
  return reflect::TypeStorage<Transform>();
}
Transform::~Transform() = default;

namespace {
// The local pose that puts a child of `parent` (nullptr: a root) at a world pose. Rotation
// and position are each derived from the parent alone, so setting both at once gives what
// setting one after the other would.
Quat LocalRotationUnder(const Transform* parent, const Quat& world) {
  // World rotation is parent * local, so local is the parent's inverse * world: under a parent
  // turned 90 degrees about Y, a world turn of 120 about Y becomes a local 30.
  return parent ? Normalize(Inverse(parent->rotation()) * world) : Normalize(world);
}
Vec3 LocalPositionUnder(const Transform* parent, const Vec3& world) {
  // The parent's scale counts too: under an unrotated parent at (10,0,0) with scale 2, world
  // (14,0,0) becomes local (2,0,0).
  return parent ? parent->InverseTransformPoint(world) : world;
}
}  // namespace

// A clean transform has clean ancestors, since UpdateWorld updates them first. A change must
// therefore reach the descendants, or they would go on serving poses built on the old one.
void Transform::MarkSubtreeDirty() {
  _worldDirty = true;
  for (Transform* child : _children) child->MarkDirty();
}

void Transform::watcher(TransformWatcher* value) {
  _watcher = value;
  // Any move still queued was meant for the previous watcher; the new one starts from a clean
  // pose.
  _moveQueued = false;
  UpdateWorld();
}

void Transform::TakeMove() {
  _moveQueued = false;
  // Cleaning this pose cleans every ancestor too, so each later move reaches it.
  UpdateWorld();
}

// Needs a watcher to be set. The flag stays up until TakeMove or a new watcher clears it.
void Transform::QueueMove() {
  _moveQueued = true;
  _watcher->OnTransformMoved(*this);
}

void Transform::UpdateWorld() const {
  if (!_worldDirty) return;
  const Mat4 local = TRS(_localPosition, _localRotation, _localScale);
  if (_parent) {
    _localToWorld = _parent->localToWorldMatrix() * local;
    // Composed from rotations rather than read back from the matrix, where scale would distort it.
    _worldRotation = Normalize(_parent->rotation() * _localRotation);
  } else {
    _localToWorld = local;
    _worldRotation = _localRotation;
  }
  _worldDirty = false;
  // The inverse is only marked stale here; worldToLocalMatrix computes it when somebody asks.
  _inverseStale = true;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return _localToWorld;
}
const Mat4& Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // Allocated on first use, so a transform that never needs its inverse carries only a pointer.
  if (!_worldToLocal) _worldToLocal = std::make_unique<Mat4>();
  if (_inverseStale) {
    *_worldToLocal = glm::inverse(_localToWorld);
    _inverseStale = false;
  }
  return *_worldToLocal;
}

Vec3 Transform::position() const {
  // glm matrices are stored by column, and column 3 holds the translation.
  return Vec3(localToWorldMatrix()[3]);
}
void Transform::position(const Vec3& value) {
  localPosition(LocalPositionUnder(_parent, value));
}
Quat Transform::rotation() const {
  UpdateWorld();
  return _worldRotation;
}
void Transform::rotation(const Quat& value) {
  localRotation(LocalRotationUnder(_parent, value));
}
// Multiplies scales axis by axis up the chain, ignoring rotation: parent (2,1,1) and local (3,1,1)
// give (6,1,1). With rotated, unevenly scaled parents this only approximates the true shape.
Vec3 Transform::lossyScale() const {
  return _parent ? _parent->lossyScale() * _localScale : _localScale;
}
Vec3 Transform::eulerAngles() const {
  return EulerAngles(rotation());
}
void Transform::eulerAngles(const Vec3& degrees) {
  rotation(Euler(degrees));
}

void Transform::localRotation(const Quat& value) {
  // Repeated turns multiply quaternions; without normalising, rounding errors would build up into
  // a false scale.
  _localRotation = Normalize(value);
  MarkDirty();
}
void Transform::localScale(const Vec3& value) {
  _localScale = value;
  MarkDirty();
}
Vec3 Transform::localEulerAngles() const {
  return EulerAngles(_localRotation);
}
void Transform::localEulerAngles(const Vec3& degrees) {
  localRotation(Euler(degrees));
}

void Transform::SetPositionAndRotation(const Vec3& worldPosition, const Quat& worldRotation) {
  // Normalised again as localRotation() would, so the result is the same to the bit.
  _localRotation = Normalize(LocalRotationUnder(_parent, worldRotation));
  _localPosition = LocalPositionUnder(_parent, worldPosition);
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vec3& localPos, const Quat& localRot) {
  _localPosition = localPos;
  _localRotation = Normalize(localRot);
  MarkDirty();
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, 1);
}
void Transform::forward(const Vec3& direction) {
  rotation(LookRotation(direction));
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}

// In Self space the translation is rotated but not scaled, so its length is in world units: after
// a 90 degree turn about Y, (0,0,1) moves the object by (1,0,0).
void Transform::Translate(const Vec3& translation, Space relativeTo) {
  position(position() +
           (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
  const Quat turn = Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left, as below, about the
    // world's.
    localRotation(_localRotation * turn);
  } else {
    rotation(turn * rotation());
  }
}

// Orbits the position and turns the object by the same amount: (2,0,0) taken 90 degrees about Y
// around the origin lands at (0,0,-2).
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat turn = AngleAxis(degrees, axis);
  position(point + turn * (position() - point));
  rotation(turn * rotation());
}

void Transform::LookAt(const Vec3& worldPosition, const Vec3& worldUp) {
  const Vec3 direction = worldPosition - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (SqrMagnitude(direction) > 0) rotation(LookRotation(direction, worldUp));
}

Vec3 Transform::TransformPoint(const Vec3& point) const {
  return Vec3(localToWorldMatrix() * Vec4(point, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& point) const {
  return Vec3(worldToLocalMatrix() * Vec4(point, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& direction) const {
  return rotation() * direction;
}
Vec3 Transform::InverseTransformDirection(const Vec3& direction) const {
  return Inverse(rotation()) * direction;
}
// With w = 0 the translation drops out but scale still applies; TransformPoint uses w = 1 to keep
// both, and TransformDirection applies rotation alone.
Vec3 Transform::TransformVector(const Vec3& vector) const {
  return Vec3(localToWorldMatrix() * Vec4(vector, 0.0f));
}
Vec3 Transform::InverseTransformVector(const Vec3& vector) const {
  return Vec3(worldToLocalMatrix() * Vec4(vector, 0.0f));
}

// A transform counts as its own child, which is how SetParent also refuses a transform as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* node = this; node; node = node->_parent) {
    if (node == &ancestor) return true;
  }
  return false;
}

Transform* Transform::root() const {
  const Transform* node = this;
  while (node->_parent) node = node->_parent;
  return const_cast<Transform*>(node);
}

// Links only: the child must already be detached, and its scene, pose and active state are left to
// the caller. An index past the end appends.
void Transform::AttachChild(Transform* child, std::size_t index) {
  _children.insert(
      _children.begin() + static_cast<std::ptrdiff_t>(std::min(index, _children.size())), child);
  child->_parent = this;
  ++s_hierarchyVersion;
}

// A root is listed in its scene instead of under a parent; an object in no scene has no list to
// leave. The object's scene pointer is not changed.
void Transform::DetachFromParent() {
  ++s_hierarchyVersion;
  SceneObject* object = sceneObject();
  if (_parent) {
    std::erase(_parent->_children, this);
    _parent = nullptr;
  } else if (Scene* scene = object->scene()) {
    std::erase(scene->_roots, object);
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == _parent) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent: a transform cannot become a child of itself or of its descendants: " +
               sceneObject()->name());
    return;
  }
  // Read before detaching, while the old parent chain still defines the world pose.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  SceneObject* object = sceneObject();
  Scene* scene = object->scene();
  DetachFromParent();
  if (newParent) {
    newParent->AttachChild(this, newParent->_children.size());
    object->MoveToScene(newParent->sceneObject()->scene());
  } else if (scene) {
    // A child that loses its parent becomes the last root of the scene it was in.
    scene->_roots.push_back(object);
  }
  if (worldPositionStays) {
    const Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent of scale 2 gives local 3; a parent axis of 0 gives 0 instead of
    // a division by zero.
    _localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
  }
  // A clean subtree may now hang under a dirty parent: mark it all.
  _worldDirty = false;
  MarkDirty();
  if (worldPositionStays) {
    rotation(worldRotation);
    position(worldPosition);
  }
  // Comes last because it may run hooks, which then see the finished hierarchy and pose.
  object->RefreshActiveInHierarchy();
}

std::size_t Transform::GetSiblingIndex() const {
  auto indexIn = [](const auto& list, const auto* item) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
  };
  if (_parent) return indexIn(_parent->_children, this);
  const Scene* scene = sceneObject()->scene();
  // A root in no scene has no siblings to be counted among, so it reports 0.
  return scene ? indexIn(scene->rootObjects(), sceneObject()) : 0;
}

// The transform is taken out before the index is clamped, so the index is its final place: in A,
// B, C, moving A to 2 leaves B, C, then inserts A at the end.
void Transform::SetSiblingIndex(std::size_t index) {
  ++s_hierarchyVersion;
  if (_parent) {
    auto& siblings = _parent->_children;
    std::erase(siblings, this);
    siblings.insert(
        siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
  } else if (Scene* scene = sceneObject()->scene()) {
    auto& roots = scene->_roots;
    std::erase(roots, sceneObject());
    roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(std::min(index, roots.size())),
                 sceneObject());
  }
}

void Transform::SetAsLastSibling() {
  // The cast yields the largest size_t, which the clamp turns into the end of the list.
  SetSiblingIndex(static_cast<std::size_t>(-1));
}

// Matches one path segment per level among direct children. For "Arm/Hand", an "Arm" without a
// "Hand" does not end the search; the next "Arm" is tried.
Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : _children) {
    if (child->sceneObject()->name() != head) continue;
    if (slash == std::string_view::npos) return child;
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Transform::DetachChildren() {
  // Copied, because each SetParent call erases the child from _children.
  const std::vector<Transform*> children = _children;
  for (Transform* child : children) child->SetParent(nullptr, true);
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::Space, "platform::Space", {"World", platform::Space::World},
                       {"Self", platform::Space::Self});
