#include "apps/content/SchemaBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeInfo.h"

namespace content_tool {
namespace {

using platform::reflect::EnumInfo;
using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;
using platform::reflect::Registry;
using platform::reflect::TypeInfo;

Document Ref(const std::string& name) {
  return {{"$ref", "#/definitions/" + name}};
}

std::string TypeDefinition(const TypeInfo& type) {
  return "type:" + type.qualifiedName;
}

Document Numbers(int count) {
  return {
      {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", count}, {"maxItems", count}};
}

/// A reference of one form: {"ref": id}, {"asset": path} or {"template": path}.
Document ReferenceForm(const char* key) {
  const bool local = std::string(key) == "ref";
  return {{"type", "object"},
          {"properties", {{key, {{"type", local ? "integer" : "string"}}}}},
          {"required", {key}},
          {"additionalProperties", false}};
}

/// The forms a reference to `target` may take (null always: nothing).
Document ReferenceTo(const TypeInfo* target) {
  Document forms = Document::array({{{"type", "null"}}});
  const bool known = target && !target->qualifiedName.empty();
  const bool asset = known && target->IsA(platform::DataAsset::StaticType());
  const bool object = known && target == &platform::reflect::TypeStorage<platform::SceneObject>();
  if (!asset) forms.push_back(Ref("localReference"));
  if (asset || !known) forms.push_back(Ref("assetReference"));
  if (object || !known) forms.push_back(Ref("templateReference"));
  Document schema = {{"anyOf", forms}};
  if (known) schema["description"] = "a reference to a " + target->qualifiedName;
  return schema;
}

Document EnumSchema(const EnumInfo* info) {
  if (!info) return {{"type", "integer"}, {"description", "an enumeration value"}};
  Document members = Document::array();
  for (const auto& [name, value] : info->members) {
    members.push_back({{"const", value}, {"title", name}});
  }
  return {{"description", info->qualifiedName}, {"oneOf", members}};
}

Document KindSchema(FieldKind kind, const TypeInfo* element, const EnumInfo* enumeration) {
  switch (kind) {
    case FieldKind::Bool:
      return {{"type", "boolean"}};
    case FieldKind::Int:
      return {{"type", "integer"}};
    case FieldKind::Float:
      return {{"type", "number"}};
    case FieldKind::String:
      return {{"type", "string"}};
    case FieldKind::Enum:
      return EnumSchema(enumeration);
    case FieldKind::Vec2:
      return Ref("vector2");
    case FieldKind::Vec3:
      return Ref("vector3");
    case FieldKind::Vec4:
      return Ref("vector4");
    case FieldKind::Quat:
      return Ref("rotation");
    case FieldKind::Color:
      return Ref("colour");
    case FieldKind::ObjectRef:
      return ReferenceTo(element);
    case FieldKind::Record:
      return element ? Ref(TypeDefinition(*element)) : Document{{"type", "object"}};
    case FieldKind::AuthoredEvent:
      return {{"type", "array"}, {"items", Ref("binding")}};
    case FieldKind::List:
    case FieldKind::CallbackList:
      break;
  }
  return Document::object();
}

/// Adds the field's range, when it has one, to the schema of a number.
Document WithRange(Document schema, const FieldInfo& field) {
  if (field.range) {
    schema["minimum"] = field.range->minimum;
    schema["maximum"] = field.range->maximum;
  }
  return schema;
}

Document FieldSchema(const FieldInfo& field) {
  if (field.kind != FieldKind::List) {
    return WithRange(
        KindSchema(field.kind, field.elementType, Registry::Get().FindEnum(field.valueType)),
        field);
  }
  // Lists of enumerations are rare enough to take plain numbers; a list's range is its items'.
  return {{"type", "array"},
          {"items", WithRange(KindSchema(field.elementKind, field.elementType, nullptr), field)}};
}

/// The "fields" object of a type: every authored field, bases first.
Document FieldsOf(const TypeInfo& type) {
  Document properties = Document::object();
  type.ForEachField([&](const FieldInfo& field) {
    if (field.serialized()) properties[field.name] = FieldSchema(field);
  });
  return {{"type", "object"},
          {"title", type.qualifiedName},
          {"properties", properties},
          {"additionalProperties", false}};
}

/// The names a file may use for `type`: the qualified name, and the simple one when no
/// other type shares it.
Document NamesOf(const TypeInfo& type) {
  Document names = Document::array({type.qualifiedName});
  if (type.name != type.qualifiedName && Registry::Get().Find(type.name) == &type) {
    names.push_back(type.name);
  }
  return names;
}

/// One entry of the allOf of a component or data asset: its fields by its type name.
Document FieldsByType(const TypeInfo& type) {
  return {{"if", {{"properties", {{"type", {{"enum", NamesOf(type)}}}}}, {"required", {"type"}}}},
          {"then", {{"properties", {{"fields", Ref(TypeDefinition(type))}}}}}};
}

Document TypedFile(const std::vector<const TypeInfo*>& types, Document properties,
                   const char* what) {
  Document names = Document::array();
  Document byType = Document::array();
  for (const TypeInfo* type : types) {
    for (const auto& name : NamesOf(*type)) names.push_back(name);
    byType.push_back(FieldsByType(*type));
  }
  properties["type"] = {{"enum", names}, {"description", what}};
  properties["fields"] = {{"type", "object"}};
  return {{"type", "object"},
          {"properties", properties},
          {"required", {"type"}},
          {"additionalProperties", false},
          {"allOf", byType}};
}

Document Definitions(const std::vector<const TypeInfo*>& components,
                     const std::vector<const TypeInfo*>& assets,
                     const std::vector<const TypeInfo*>& described) {
  Document definitions = Document::object();
  definitions["vector2"] = Numbers(2);
  definitions["vector3"] = Numbers(3);
  definitions["vector4"] = Numbers(4);
  definitions["rotation"] = {{"anyOf",
                              {Numbers(4),
                               {{"type", "object"},
                                {"properties", {{"euler", Numbers(3)}}},
                                {"required", {"euler"}},
                                {"additionalProperties", false}}}}};
  definitions["colour"] = {
      {"anyOf",
       {Numbers(3),
        Numbers(4),
        {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
  definitions["localReference"] = ReferenceForm("ref");
  definitions["assetReference"] = ReferenceForm("asset");
  definitions["templateReference"] = ReferenceForm("template");
  definitions["binding"] = {
      {"type", "object"},
      {"properties",
       {{"target", ReferenceTo(nullptr)},
        {"operation", {{"type", "string"}}},
        {"argument",
         {{"anyOf",
           {{{"type", {"boolean", "number", "string"}}},
            {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 3}},
            Ref("localReference"),
            Ref("assetReference"),
            Ref("templateReference")}}}}}},
      {"required", {"target", "operation"}},
      {"additionalProperties", false}};
  definitions["transform"] = {
      {"type", "object"},
      {"properties",
       {{"position", Ref("vector3")}, {"rotation", Ref("rotation")}, {"scale", Ref("vector3")}}},
      {"additionalProperties", false}};
  const Document layer = {
      {"anyOf", {{{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}, {{"type", "string"}}}}};
  const Document header = {
      {"id", {{"type", "integer"}}},     {"name", {{"type", "string"}}},
      {"tag", {{"type", "string"}}},     {"layer", layer},
      {"active", {{"type", "boolean"}}}, {"parent", {{"type", {"integer", "null"}}}},
      {"transform", Ref("transform")}};
  Document plain = header;
  plain["components"] = {{"type", "array"}, {"items", Ref("component")}};
  Document instance = header;
  instance["template"] = {{"type", "string"}};
  instance["overrides"] = {{"type", "array"}, {"items", Ref("override")}};
  definitions["sceneObject"] = {
      {"if", {{"required", {"template"}}}},
      {"then", {{"type", "object"}, {"properties", instance}, {"additionalProperties", false}}},
      {"else", {{"type", "object"}, {"properties", plain}, {"additionalProperties", false}}}};
  definitions["override"] = {
      {"type", "object"},
      {"properties", {{"target", {{"type", "integer"}}}, {"fields", {{"type", "object"}}}}},
      {"required", {"target", "fields"}},
      {"additionalProperties", false}};
  definitions["component"] =
      TypedFile(components, {{"id", {{"type", "integer"}}}, {"enabled", {{"type", "boolean"}}}},
                "the component's type");
  definitions["sceneFile"] = {{"type", "object"},
                              {"properties",
                               {{"$schema", {{"type", "string"}}},
                                {"objects", {{"type", "array"}, {"items", Ref("sceneObject")}}}}},
                              {"additionalProperties", false}};
  definitions["assetFile"] =
      TypedFile(assets, {{"$schema", {{"type", "string"}}}, {"name", {{"type", "string"}}}},
                "the data asset's type");
  for (const TypeInfo* type : described) definitions[TypeDefinition(*type)] = FieldsOf(*type);
  return definitions;
}

}  // namespace

Document BuildSchema() {
  std::vector<const TypeInfo*> types(Registry::Get().types().begin(),
                                     Registry::Get().types().end());
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) {
    return a->qualifiedName < b->qualifiedName;
  });
  std::vector<const TypeInfo*> components;
  std::vector<const TypeInfo*> assets;
  std::vector<const TypeInfo*> described;
  for (const TypeInfo* type : types) {
    const bool makeable = static_cast<bool>(type->factory);
    // Transforms are written as an object's "transform", never as a component.
    const bool transform = type == &platform::reflect::TypeStorage<platform::Transform>();
    if (type->isComponent && makeable && !transform) components.push_back(type);
    if (!type->isComponent && makeable && type->IsA(platform::DataAsset::StaticType())) {
      assets.push_back(type);
    }
    if (!type->isObject || (makeable && !transform)) described.push_back(type);
  }
  return {{"$schema", "http://json-schema.org/draft-07/schema#"},
          {"title", "Rope Field content file"},
          {"description",
           "Generated by `content schema` from the registered types; do not edit by hand."},
          {"if", {{"required", {"objects"}}}},
          {"then", Ref("sceneFile")},
          {"else", Ref("assetFile")},
          {"definitions", Definitions(components, assets, described)}};
}

}  // namespace content_tool
