/*
 * Copies settings between one stored component and others of its type. Both directions pass
 * through CanBeAppliedTo before the values are transferred: ApplyTo copies out of the store,
 * UpdateFrom copies into it. With nothing stored, no component is accepted and the type name
 * getters return empty strings.
 */
#include "game/gameplay/Preset.h"

#include "game/gameplay/ComponentExtensions.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(RuntimePresets::Preset, "RuntimePresets::Preset") {
  using RuntimePresets::Preset;
  type.Base<platform::Component>().Field("_component", &Preset::_component,
                                         platform::reflect::kAuthored);
}

namespace RuntimePresets {

const platform::reflect::TypeInfo* Preset::ComponentType() const {
  const platform::Component* stored = _component.Get();
  return stored ? &stored->Type() : nullptr;
}

bool Preset::CanBeAppliedTo(const platform::Object* target) const {
  const platform::reflect::TypeInfo* stored = ComponentType();
  // Type tables are compared by address, so a component of a derived type is refused as well.
  return target && stored && &target->Type() == stored;
}

bool Preset::ApplyTo(platform::Object* target) {
  auto* component = dynamic_cast<platform::Component*>(target);
  if (!component || !CanBeAppliedTo(component)) return false;
  ComponentExtensions::TransferValuesFrom(*component, *_component, true);
  return true;
}

bool Preset::ApplyTo(const std::vector<platform::Object*>& targets) {
  for (platform::Object* target : targets) {
    // Stops at the first refused target; those before it keep the values already copied. An empty
    // list counts as success.
    if (!ApplyTo(target)) return false;
  }
  return true;
}

bool Preset::UpdateFrom(platform::Component* component) {
  if (!_component || !CanBeAppliedTo(component)) return false;
  ComponentExtensions::TransferValuesFrom(*_component, *component, true);
  return true;
}

bool Preset::Free() {
  platform::Component* stored = _component.Get();
  // The reference is dropped before the checks, so the preset is empty afterwards even when the
  // result is false.
  _component = nullptr;
  if (!stored) return false;
  // Templates' objects are in no scene: they belong to the asset database.
  platform::SceneObject* holder = stored->sceneObject();
  const platform::Scene* scene = holder ? holder->scene() : nullptr;
  if (!scene || scene->name().empty()) return false;
  // Destroys the whole holder object, including whatever other components it has.
  platform::Object::Destroy(holder);
  return true;
}

std::string Preset::GetTargetFullTypeName() const {
  const platform::reflect::TypeInfo* stored = ComponentType();
  return stored ? stored->qualifiedName : std::string();
}

std::string Preset::GetTargetTypeName() const {
  const platform::reflect::TypeInfo* stored = ComponentType();
  return stored ? stored->name : std::string();
}

}  // namespace RuntimePresets
