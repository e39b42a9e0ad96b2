/*
 * Answers name lookups over type tables and enumeration members. A table enters the process-wide
 * registry through Add, is found again by qualified or simple name, and is then asked for its
 * fields, operations or properties. Those member searches climb from the type to its bases, so a
 * derived member hides a base one of the same name. The registry stores plain pointers to tables,
 * so a table must keep its address for as long as lookups can reach it.
 */
#include "platform/reflect/TypeInfo.h"

#include "platform/core/Log.h"

namespace platform::reflect {

const char* ToString(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "text";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::Vec2:
      return "vector2";
    case FieldKind::Vec3:
      return "vector3";
    case FieldKind::Vec4:
      return "vector4";
    case FieldKind::Quat:
      return "rotation";
    case FieldKind::Color:
      return "colour";
    case FieldKind::ObjectRef:
      return "reference";
    case FieldKind::List:
      return "list";
    case FieldKind::Record:
      return "record";
    case FieldKind::CallbackList:
      return "callback list";
    case FieldKind::AuthoredEvent:
      return "authored event";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return "?";
}

void ReadContext::Fail(const std::string& path, const std::string& message) {
  // An empty path means the document root and is shown as "/", so a root error reads "/: message".
  // The added ": " keeps the stored text non-empty even for an empty message, so failed() still
  // turns true.
  if (_error.empty()) _error = (path.empty() ? std::string("/") : path) + ": " + message;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* type = this; type; type = type->base) {
    for (const FieldInfo& field : type->fields) {
      if (field.name == fieldName) return &field;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (const TypeInfo* type = this; type; type = type->base) {
    for (const OperationInfo& operation : type->operations) {
      if (operation.name == operationName) return &operation;
    }
  }
  return nullptr;
}

const PropertyInfo* TypeInfo::FindProperty(std::string_view propertyName) const {
  for (const TypeInfo* type = this; type; type = type->base) {
    for (const PropertyInfo& property : type->properties) {
      if (property.name == propertyName) return &property;
    }
  }
  return nullptr;
}

// A name declared in both a base and a derived type is visited twice, whereas FindField returns
// just the derived one.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& visit) const {
  if (base) base->ForEachField(visit);
  for (const FieldInfo& field : fields) visit(field);
}

Registry& Registry::Get() {
  // Built on the first call, so registrations run during static initialisation work whatever order
  // the source files initialise in.
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Add(TypeInfo& type) {
  // emplace leaves an existing entry alone: adding the same table again changes nothing, while a
  // different table under a taken name is logged and stays unfindable, though its caller still
  // gets it back.
  auto [it, inserted] = _byQualified.emplace(type.qualifiedName, &type);
  if (!inserted && it->second != &type) {
    Log::Error("Reflection: type registered twice: " + type.qualifiedName);
    return type;
  }
  if (inserted) {
    _types.push_back(&type);
    _bySimple[type.name].push_back(&type);
  }
  return type;
}

void Registry::AddEnum(std::type_index type, EnumInfo info) {
  // The last registration wins here, unlike Add, where the first one stays.
  _enums.insert_or_assign(type, std::move(info));
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
  auto found = _enums.find(type);
  return found == _enums.end() ? nullptr : &found->second;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  if (auto it = _byQualified.find(std::string(name)); it != _byQualified.end()) return it->second;
  // With "A::Door" and "B::Door" registered, "Door" is ambiguous and yields nullptr; only the
  // qualified names still work.
  if (auto it = _bySimple.find(std::string(name));
      it != _bySimple.end() && it->second.size() == 1) {
    return it->second.front();
  }
  return nullptr;
}

}  // namespace platform::reflect
