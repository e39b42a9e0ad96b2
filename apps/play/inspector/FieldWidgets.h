#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/reflect/TypeInfo.h"

namespace inspector {

/// What a field's widget did this frame.
struct FieldEdit {
  bool changed = false;
  /// Set when the new value was refused by the field's reader (the old value stays).
  std::string error;
};

/// One widget for field `field` of `object`, by its kind: numbers drag within the field's
/// range (a typed value beyond it is clamped to it and shown so), vectors, colours with a
/// picker, enumerations as combos, booleans, texts; references show their target's name
/// and take `picked` (the object last picked in the game view) when their button is
/// pressed. Lists and records are shown as JSON, read only. A change goes through the
/// field's own reader, so the object sees exactly what a content file would give it.
FieldEdit EditField(const platform::reflect::FieldInfo& field, platform::Object& object,
                    platform::Object* picked);

/// A widget for a property of a value type the inspector knows (bool, int, float, text,
/// vectors, colours); read-only properties and other types are shown as text. A change
/// goes through the property's setter.
bool EditProperty(const platform::reflect::PropertyInfo& property, platform::Object& object);

/// The value clamped to `range` when there is one.
double ClampToRange(double value, const platform::reflect::FieldInfo& field);

}  // namespace inspector
