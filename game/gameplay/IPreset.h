#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeInfo.h"

namespace RuntimePresets {

/// A stored source component whose settings can be copied onto, and taken back from,
/// components of exactly its type while the game runs.
class IPreset {
 public:
  virtual ~IPreset() = default;

  /// The exact type of the stored component; nullptr when none is stored.
  virtual const platform::reflect::TypeInfo* ComponentType() const = 0;
  /// The stored component (nullptr when none is stored or it was destroyed).
  virtual platform::Component* TargetComponent() const = 0;
  virtual void TargetComponent(platform::Component* value) = 0;
  /// Copies the stored settings onto `target`, base-class members included; false, and
  /// nothing copied, unless `target` is a component CanBeAppliedTo accepts.
  virtual bool ApplyTo(platform::Object* target) = 0;
  /// Applies to each target in order and stops at the first refusal; true when every
  /// target took the settings (also for an empty list).
  virtual bool ApplyTo(const std::vector<platform::Object*>& targets) = 0;
  /// Copies `component`'s settings into the stored component; false, and nothing
  /// copied, without a stored component or when CanBeAppliedTo refuses `component`.
  virtual bool UpdateFrom(platform::Component* component) = 0;
  /// Forgets the stored component; when its scene object is in a named scene, destroys
  /// that object too (at the end of the frame) and answers true.
  virtual bool Free() = 0;
  /// Whether `target` exists and is of exactly the stored component's type.
  virtual bool CanBeAppliedTo(const platform::Object* target) const = 0;
  /// The stored type's namespace-qualified name, or "" when none is stored.
  virtual std::string GetTargetFullTypeName() const = 0;
  /// The stored type's plain name, or "" when none is stored.
  virtual std::string GetTargetTypeName() const = 0;
};

}  // namespace RuntimePresets
