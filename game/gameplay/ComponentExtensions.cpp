/*
 * Copies settings between two components by walking the reflection tables of their common type.
 * TransferValuesFrom makes one pass over properties and a second over public fields, and sends
 * each property through TransferProperty, which contains failures so that one bad property does
 * not end the copy.
 */
#include "game/gameplay/ComponentExtensions.h"

#include <exception>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace RuntimePresets {
namespace {

using platform::reflect::PropertyInfo;
using platform::reflect::TypeInfo;

void TransferProperty(const TypeInfo& type, const PropertyInfo& property, platform::Component& comp,
                      platform::Component& other) {
  const PropertyInfo* source = &property;
  const auto& redirected = ComponentExtensions::exceptions();
  // Only the read is redirected: for "material", the value comes from the other component's
  // sharedMaterial but is still written through comp's material property.
  if (auto found = redirected.find(property.name); found != redirected.end()) {
    source = type.FindProperty(found->second);
  }
  try {
    if (!source) {
      // A null source can only come from a failed redirect, so at() finds its key. Throwing here
      // lets the handler below log it like a failed read or write.
      throw std::runtime_error("no property " + redirected.at(property.name) + " to copy instead");
    }
    property.set(comp, source->get(other));
  } catch (const std::exception& failure) {
    platform::Log::Warning(type.name + "." + property.name + ": " + failure.what());
  }
}

}  // namespace

const std::map<std::string, std::string>& ComponentExtensions::exceptions() {
  static const std::map<std::string, std::string> table = {
      {"material", "sharedMaterial"},
      {"materials", "sharedMaterials"},
      {"mesh", "sharedMesh"},
  };
  return table;
}

platform::Component* ComponentExtensions::TransferValuesFrom(platform::Component& comp,
                                                             platform::Component& other,
                                                             bool considerBaseClasses) {
  const TypeInfo& type = comp.Type();
  // Compares the type records by address, so even a type derived from the other is refused.
  if (&type != &other.Type()) return nullptr;
  // Without considerBaseClasses the step yields nullptr and the loop ends after the type's own
  // level.
  for (const TypeInfo* level = &type; level; level = considerBaseClasses ? level->base : nullptr) {
    for (const PropertyInfo& property : level->properties) {
      const bool marked = property.marks != platform::reflect::kNoMark;
      if (property.writable() && !marked) TransferProperty(type, property, comp, other);
    }
  }
  // Fields go last, so a public field ends with the other's value even if a property setter
  // changed it.
  for (const TypeInfo* level = &type; level; level = considerBaseClasses ? level->base : nullptr) {
    for (const platform::reflect::FieldInfo& field : level->fields) {
      if (field.access & platform::reflect::kPublic) {
        // Field access takes instances as their Object base.
        field.access_->Copy(static_cast<platform::Object*>(&comp),
                            static_cast<const platform::Object*>(&other));
      }
    }
  }
  return &comp;
}

}  // namespace RuntimePresets
