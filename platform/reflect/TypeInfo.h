#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Types.h"

namespace platform {
class Object;
class SceneObject;
}  // namespace platform

namespace platform::reflect {

using Json = nlohmann::json;

/// What a field holds, as content files and tools see it.
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  ObjectRef,
  List,
  Record,
  CallbackList,
  AuthoredEvent,
};
const char* ToString(FieldKind kind);

/// Who may see a field: public fields are readable by other code, authored fields
/// are read from content files; both are copied by instantiation and written as JSON.
enum Access : std::uint8_t { kPrivate = 0, kPublic = 1, kAuthored = 2, kPublicAuthored = 3 };

/// Maps objects of an original tree to their copies (instantiation).
using RemapTable = std::unordered_map<const Object*, Object*>;

/// How a reader resolves references while reading a file: local ids of the same
/// file, asset paths and template paths. Errors go to Fail(), which keeps the first.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  virtual Object* ResolveLocal(std::int64_t id) = 0;
  virtual Object* ResolveAsset(const std::string& path) = 0;
  virtual SceneObject* ResolveTemplate(const std::string& path) = 0;
  /// Records an error at a JSON path ("/objects/3/components/0/speed").
  void Fail(const std::string& path, const std::string& message);
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }

 private:
  std::string _error;
};

/// A ReadContext that resolves nothing: reading plain records from text.
class RecordReadContext final : public ReadContext {
 public:
  Object* ResolveLocal(std::int64_t) override { return nullptr; }
  Object* ResolveAsset(const std::string&) override { return nullptr; }
  SceneObject* ResolveTemplate(const std::string&) override { return nullptr; }
};

struct TypeInfo;

/// The values a numeric field accepts when it is read, both ends included. Declared in
/// the type's table for fields whose absurd values would exhaust memory or time.
struct NumberRange {
  double minimum;
  double maximum;
  bool Contains(double value) const { return value >= minimum && value <= maximum; }
};

/// Type-erased access to one field of one registered type. `instance` is the
/// address the owning TypeInfo describes (for objects, the Object base).
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void* Address(void* instance) const = 0;
  virtual Json Write(const void* instance) const = 0;
  virtual void Read(void* instance, const Json& value, ReadContext& context,
                    const std::string& path) const = 0;
  virtual void Copy(void* destination, const void* source) const = 0;
  virtual void Remap(void* instance, const RemapTable& table) const = 0;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  Access access;
  std::type_index valueType;
  /// For records, references and lists of either: the element's table, if registered.
  const TypeInfo* elementType = nullptr;
  /// For lists: the kind of their elements.
  FieldKind elementKind = FieldKind::Bool;
  /// For callback lists and authored events: whether they carry an argument, and its kind.
  bool hasPayload = false;
  FieldKind payloadKind = FieldKind::Bool;
  /// For int and float fields: the values a file may give, both ends included.
  std::optional<NumberRange> range;
  std::unique_ptr<FieldAccess> access_;

  bool serialized() const { return access != kPrivate && kind != FieldKind::CallbackList; }
  template <class V>
  V* Get(void* instance) const {
    return valueType == std::type_index(typeid(V)) ? static_cast<V*>(access_->Address(instance))
                                                   : nullptr;
  }
};

/// Marks that keep a property out of copies of settings: one no longer to be used, and
/// one hidden from authoring tools.
enum PropertyMark : std::uint8_t { kNoMark = 0, kObsolete = 1, kHiddenFromEditor = 2 };

/// A value a type offers through its own operations (a getter and, when it can be
/// written, a setter) rather than through a field's storage: settings whose change must
/// be noticed, values derived from others. Values travel as a std::any of the property's
/// value type; a setter handed another type throws std::bad_any_cast.
struct PropertyInfo {
  std::string name;
  std::type_index valueType;
  std::uint8_t marks = kNoMark;
  std::function<std::any(Object&)> get;
  /// Empty for a read-only property.
  std::function<void(Object&, const std::any&)> set;

  bool writable() const { return static_cast<bool>(set); }
};

/// The argument an authored event passes to an operation.
/// Enumerations travel as int.
using Argument = std::variant<std::monostate, bool, int, float, std::string, Object*, Vec2, Vec3>;

struct OperationInfo {
  std::string name;
  /// Kind of the single argument, or nullopt-like Bool..String/ObjectRef; `hasArgument`
  /// tells whether there is one.
  bool hasArgument = false;
  FieldKind argumentKind = FieldKind::Bool;
  /// Calls the operation; false (and no call) when the argument does not fit it.
  std::function<bool(Object&, const Argument&)> invoke;
};

/// The reflection table of one type: names, base, factory, fields in declaration
/// order and the operations authored events may call. One per type, registered
/// once beside the type; the registry owns it for the whole run.
struct TypeInfo {
  std::string qualifiedName;
  std::string name;
  const TypeInfo* base = nullptr;
  bool isObject = false;
  bool isComponent = false;
  std::uint32_t hookMask = 0;
  std::function<std::unique_ptr<Object>()> factory;  // empty for abstract types
  std::vector<FieldInfo> fields;
  /// Properties declared by this type (not its bases), in declaration order.
  std::vector<PropertyInfo> properties;
  std::vector<OperationInfo> operations;

  /// Whether this type is `other` or derives from it. Inline: component lookups ask it
  /// many times a frame.
  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->base) {
      if (type == &other) return true;
    }
    return false;
  }
  /// The field by name, searched in this type and then its bases.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  /// The property by name, searched in this type and then its bases.
  const PropertyInfo* FindProperty(std::string_view propertyName) const;
  /// Calls `visit` for every field, bases first, each in declaration order.
  void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;
};

/// The members of a registered enumeration, by name and value in declaration order:
/// what tools (the content schema) offer in place of bare numbers.
struct EnumInfo {
  std::string qualifiedName;
  std::vector<std::pair<std::string, std::int64_t>> members;
};

/// All registered types.
class Registry {
 public:
  static Registry& Get();
  TypeInfo& Add(TypeInfo& type);
  /// By qualified name ("Core::Managers::CoreManager"), or by simple name when that
  /// is unique among registered types.
  const TypeInfo* Find(std::string_view name) const;
  const std::vector<TypeInfo*>& types() const { return _types; }
  /// Registers the members of the enumeration whose C++ type is `type`.
  void AddEnum(std::type_index type, EnumInfo info);
  /// The members of the enumeration of C++ type `type`; nullptr when not registered.
  const EnumInfo* FindEnum(std::type_index type) const;

 private:
  std::vector<TypeInfo*> _types;
  std::unordered_map<std::string, TypeInfo*> _byQualified;
  std::unordered_map<std::string, std::vector<TypeInfo*>> _bySimple;
  std::unordered_map<std::type_index, EnumInfo> _enums;
};

/// Writes every serialised field of `instance` (described by `type`) as a JSON object.
Json WriteRecord(const TypeInfo& type, const void* instance);
/// Overwrites the fields named in `json` (an object); unknown names are errors.
/// Returns false and leaves the context's error set on the first problem.
bool ReadRecord(const TypeInfo& type, void* instance, const Json& json, ReadContext& context,
                const std::string& path);
/// Copies every serialised field from `source` to `destination` (same type).
void CopyFields(const TypeInfo& type, void* destination, const void* source);
/// Rewrites references that point into an original tree to point into its copy.
void RemapFields(const TypeInfo& type, void* instance, const RemapTable& table);

}  // namespace platform::reflect
