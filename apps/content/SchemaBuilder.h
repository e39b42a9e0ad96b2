#pragma once
#include "apps/content/ContentFormat.h"

namespace content_tool {

/// The JSON Schema (draft 7) of content files, built from the reflection tables of every
/// registered type: scene and template files (objects, components with their type's
/// fields, template instances), data asset files (a type and its fields), each field
/// described by its kind, with the members of registered enumerations and the forms of
/// reference the field's target allows. Misspelled keys and fields are refused.
/// Deterministic: types appear in order of their names.
Document BuildSchema();

}  // namespace content_tool
