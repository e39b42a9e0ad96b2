#pragma once
#include "platform/core/Component.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// The walkable area of one field, authored in its level template: the world box of the
/// BoxCollider on the same scene object. The field that was created last and still lives
/// is the current one; the avatar keeps inside it, and whatever draws the field (ground,
/// edges) and frames it reads it from here.
class FieldBounds final : public platform::Component {
  PLATFORM_OBJECT(FieldBounds)
 public:
  /// The current field's box, or nullptr when no live field carries one.
  static const platform::BoxCollider* CurrentBox();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::BoxCollider> _box;
};

}  // namespace Game
