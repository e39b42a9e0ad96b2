#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class Collider;
class RopeSystem;

/// Makes a collider solid for rope particles. While active and enabled it holds an
/// index in the rope collider registry; contacts name colliders by that index.
/// Switching it off lets ropes pass through the collider.
class RopeCollider final : public Component {
  PLATFORM_OBJECT(RopeCollider)
 public:
  /// The collider particles meet: the authored one, else the first non-trigger collider
  /// on this object (looked up when the component is enabled).
  Collider* collider() const { return _collider.Get(); }
  /// Registry index while active and enabled, else -1.
  int index() const { return _index; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RopeSystem;
  Ref<Collider> _collider;
  int _index = -1;
  RopeSystem* _system = nullptr;
  // The collider it was registered under, which keeps the registry's index while both live.
  Ref<Collider> _registered;
};

/// The registry of the current engine's rope colliders.
class RopeColliders {
 public:
  /// The rope collider registered under `index`, or nullptr once it is gone or disabled.
  static RopeCollider* Get(int index);
};

}  // namespace platform
