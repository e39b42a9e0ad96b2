#pragma once
#include <string>
#include <vector>

#include "game/gameplay/IPreset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"

namespace RuntimePresets {

/// A preset authored in a scene or template: `_component` names the source component
/// (usually on an inactive object kept only for this), whose settings are copied
/// through the reflection tables (see ComponentExtensions::TransferValuesFrom).
class Preset final : public platform::Component, public IPreset {
  PLATFORM_OBJECT(Preset)
 public:
  const platform::reflect::TypeInfo* ComponentType() const override;
  platform::Component* TargetComponent() const override { return _component.Get(); }
  void TargetComponent(platform::Component* value) override { _component = value; }
  bool ApplyTo(platform::Object* target) override;
  bool ApplyTo(const std::vector<platform::Object*>& targets) override;
  bool UpdateFrom(platform::Component* component) override;
  bool Free() override;
  bool CanBeAppliedTo(const platform::Object* target) const override;
  std::string GetTargetFullTypeName() const override;
  std::string GetTargetTypeName() const override;

 private:
  platform::Ref<platform::Component> _component;
};

}  // namespace RuntimePresets
