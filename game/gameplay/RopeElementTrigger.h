#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/Rope.h"

namespace Game {

/// A trigger box that covers one rope segment (`_width` wide, Height high, as long as the
/// segment), placed again every frame unless the segment, the parent and the box all stayed
/// put (between two physics steps the rope stands still); a peg whose tagged collider enters
/// it records the segment as its nearest, and forgets it when leaving (other segments may
/// still overlap).
class RopeElementTrigger final : public platform::Component {
  PLATFORM_OBJECT(RopeElementTrigger)
 public:
  static constexpr float Height = 3.0f;

  /// Binds the volume to `element` of `rope`.
  void SetupElement(const platform::RopeElement& element, platform::Rope* rope, float width);
  const platform::RopeElement& element() const { return _element; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  platform::RopeElement _element;
  platform::Ref<platform::Rope> _rope;
  float _width = 0;
  platform::Ref<platform::BoxCollider> _collider;
  // What the last placement was made from; an unchanged set gives the same pose again.
  platform::Vec3 _placedFrom1{0.0f};
  platform::Vec3 _placedFrom2{0.0f};
  std::uint64_t _placedVersion = 0;
};

}  // namespace Game
