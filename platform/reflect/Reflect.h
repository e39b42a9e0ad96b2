#pragma once
// Registration of reflection tables, written once per type beside the type:
//
//   PLATFORM_REGISTER_TYPE(Game::Peg, "Game::Peg") {
//     type.Base<platform::Component>()
//         .Field("restoreDelay", &Game::Peg::restoreDelay, reflect::kAuthored)
//         .Range(0, 3600)
//         .Operation("Cut", &Game::Peg::Cut);
//   }
//
// A registered object type also says PLATFORM_OBJECT(Type) in its class body, and a
// plain record PLATFORM_RECORD(Type). Field kinds follow from the member's C++ type
// (FieldTraits below), so no field's type is written twice.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeInfo.h"

namespace platform::reflect {

/// Holds the registration body of T (see PLATFORM_REGISTER_TYPE); types befriend it.
template <class T>
struct Describe;

/// The table of T (filled by T's registration).
template <class T>
TypeInfo& TypeStorage() {
  static TypeInfo info;
  return info;
}

template <class T>
concept Record = !std::is_base_of_v<Object, T> && requires {
  T::StaticType();
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsCallbackList : std::false_type {};
template <class... A>
struct IsCallbackList<CallbackList<A...>> : std::true_type {};
template <class T>
struct IsAuthoredEvent : std::false_type {};
template <class... A>
struct IsAuthoredEvent<AuthoredEvent<A...>> : std::true_type {};

// Reading helpers, shared by the traits (defined in Reflect.cpp).
std::string JsonTypeName(const Json& value);
bool ReadNumber(const Json& value, double& out, ReadContext& context, const std::string& path);
/// Whether `number` (read from `value`) fits a float; fails with the float's range if not.
bool FitsFloat(double number, const Json& value, ReadContext& context, const std::string& path);
bool ReadFloats(const Json& value, float* out, int count, ReadContext& context,
                const std::string& path);
Object* ReadReference(const Json& value, ReadContext& context, const std::string& path);
void ReadBindings(std::vector<EventBinding>& bindings, const Json& value, ReadContext& context,
                  const std::string& path);
Json WriteReference(const Object* object);
void ReportMisplacedRange(const TypeInfo& type, const std::string& fieldName);
Json WriteBindings(const std::vector<EventBinding>& bindings);
void FailKind(ReadContext& context, const std::string& path, const char* expected,
              const Json& found);
/// Reads an enumeration value of C++ type `type` (underlying range `limits`): true with
/// `out` set when `value` is an integer naming one of its registered members (any value
/// within `limits` when the enumeration is not registered), else fails naming the members.
bool ReadEnumValue(std::type_index type, const NumberRange& limits, const Json& value,
                   std::int64_t& out, ReadContext& context, const std::string& path);
/// Fails with "expected a value from <minimum> to <maximum>, found <value>".
void FailRange(ReadContext& context, const std::string& path, const NumberRange& range,
               const Json& found);

/// How a C++ member type is read, written, copied and remapped.
template <class T>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static Json Write(const bool& v) { return v; }
  static void Read(bool& v, const Json& j, ReadContext& c, const std::string& p) {
    if (j.is_boolean()) {
      v = j.get<bool>();
    } else {
      FailKind(c, p, "a boolean", j);
    }
  }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
  static constexpr FieldKind kind = FieldKind::Int;
  static Json Write(const T& v) { return v; }
  static void Read(T& v, const Json& j, ReadContext& c, const std::string& p) {
    if (!j.is_number_integer()) {
      FailKind(c, p, "an integer", j);
      return;
    }
    // Checked before narrowing: a value that does not fit would wrap silently.
    using Limits = std::numeric_limits<T>;
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max())
                          : std::in_range<T>(j.get<std::int64_t>());
    if (!fits) {
      FailRange(c, p, {static_cast<double>(Limits::min()), static_cast<double>(Limits::max())}, j);
      return;
    }
    v = j.get<T>();
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
  static constexpr FieldKind kind = FieldKind::Float;
  static Json Write(const T& v) { return v; }
  static void Read(T& v, const Json& j, ReadContext& c, const std::string& p) {
    double d = 0;
    if (!ReadNumber(j, d, c, p)) return;
    if constexpr (std::is_same_v<T, float>) {
      if (!FitsFloat(d, j, c, p)) return;
    }
    v = static_cast<T>(d);
  }
};

template <class T>
requires std::is_enum_v<T>
struct FieldTraits<T> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static Json Write(const T& v) { return static_cast<std::underlying_type_t<T>>(v); }
  static void Read(T& v, const Json& j, ReadContext& c, const std::string& p) {
    // A value outside the members would index past the tables that the members key.
    using Limits = std::numeric_limits<std::underlying_type_t<T>>;
    std::int64_t value = 0;
    if (ReadEnumValue(std::type_index(typeid(T)),
                      {static_cast<double>(Limits::min()), static_cast<double>(Limits::max())}, j,
                      value, c, p)) {
      v = static_cast<T>(value);
    }
  }
};

template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static Json Write(const std::string& v) { return v; }
  static void Read(std::string& v, const Json& j, ReadContext& c, const std::string& p) {
    if (j.is_string()) {
      v = j.get<std::string>();
    } else {
      FailKind(c, p, "a text", j);
    }
  }
};

template <int N, FieldKind K, class V>
struct FloatArrayTraits {
  static constexpr FieldKind kind = K;
  static Json Write(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
  }
  static void Read(V& v, const Json& j, ReadContext& c, const std::string& p) {
    float values[N];
    if (ReadFloats(j, values, N, c, p)) {
      for (int i = 0; i < N; ++i) v[i] = values[i];
    }
  }
};
template <>
struct FieldTraits<Vec2> : FloatArrayTraits<2, FieldKind::Vec2, Vec2> {};
template <>
struct FieldTraits<Vec3> : FloatArrayTraits<3, FieldKind::Vec3, Vec3> {};
template <>
struct FieldTraits<Vec4> : FloatArrayTraits<4, FieldKind::Vec4, Vec4> {};

/// Quaternions are written [x, y, z, w]; files may also give {"euler": [x, y, z]}.
template <>
struct FieldTraits<Quat> {
  static constexpr FieldKind kind = FieldKind::Quat;
  static Json Write(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
  static void Read(Quat& q, const Json& j, ReadContext& c, const std::string& p);
};

/// Colours are written [r, g, b, a]; files may also give "#RRGGBB" or "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Read(Color& v, const Json& j, ReadContext& c, const std::string& p);
};

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
  static Json Write(const Ref<T>& v) { return WriteReference(v.Get()); }
  static void Read(Ref<T>& v, const Json& j, ReadContext& c, const std::string& p) {
    Object* object = ReadReference(j, c, p);
    if (c.failed()) return;
    if (!object) {
      v = nullptr;
      return;
    }
    T* typed = dynamic_cast<T*>(object);
    if constexpr (std::is_base_of_v<Component, T>) {
      // A component field may name the scene object that carries the component.
      if (!typed) {
        if (auto* holder = dynamic_cast<SceneObject*>(object)) typed = holder->GetComponent<T>();
      }
    }
    if (!typed) {
      c.Fail(p, "the referenced object is a " + object->Type().name +
                    ", not the kind this "
                    "field holds");
      return;
    }
    v = typed;
  }
  static void Remap(Ref<T>& v, const RemapTable& table) {
    if (T* target = v.Get()) {
      auto found = table.find(static_cast<const Object*>(target));
      if (found != table.end()) v = dynamic_cast<T*>(found->second);
    }
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static Json Write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& element : v) out.push_back(FieldTraits<T>::Write(element));
    return out;
  }
  static void Read(std::vector<T>& v, const Json& j, ReadContext& c, const std::string& p) {
    if (!j.is_array()) {
      FailKind(c, p, "a list", j);
      return;
    }
    std::vector<T> result(j.size());
    for (std::size_t i = 0; i < j.size() && !c.failed(); ++i) {
      FieldTraits<T>::Read(result[i], j[i], c, p + "/" + std::to_string(i));
    }
    if (!c.failed()) v = std::move(result);
  }
  static void Remap(std::vector<T>& v, const RemapTable& table) {
    if constexpr (requires(T & e) { FieldTraits<T>::Remap(e, table); }) {
      for (T& element : v) FieldTraits<T>::Remap(element, table);
    }
  }
};

template <Record T>
struct FieldTraits<T> {
  static constexpr FieldKind kind = FieldKind::Record;
  static Json Write(const T& v) { return WriteRecord(T::StaticType(), &v); }
  static void Read(T& v, const Json& j, ReadContext& c, const std::string& p) {
    ReadRecord(T::StaticType(), &v, j, c, p);
  }
  static void Remap(T& v, const RemapTable& table) { RemapFields(T::StaticType(), &v, table); }
};

template <class... A>
struct FieldTraits<CallbackList<A...>> {
  static constexpr FieldKind kind = FieldKind::CallbackList;
};

template <class... A>
struct FieldTraits<AuthoredEvent<A...>> {
  static constexpr FieldKind kind = FieldKind::AuthoredEvent;
  static Json Write(const AuthoredEvent<A...>& v) { return WriteBindings(v.bindings()); }
  static void Read(AuthoredEvent<A...>& v, const Json& j, ReadContext& c, const std::string& p) {
    ReadBindings(v.bindings(), j, c, p);
  }
  static void Copy(AuthoredEvent<A...>& d, const AuthoredEvent<A...>& s) {
    d.bindings() = s.bindings();
  }
  static void Remap(AuthoredEvent<A...>& v, const RemapTable& table) {
    for (EventBinding& binding : v.bindings()) {
      if (Object* target = binding.target.Get()) {
        auto found = table.find(target);
        if (found != table.end()) binding.target = found->second;
      }
    }
  }
};

/// The address of the T an instance pointer stands for: objects are passed as
/// their Object base, records as themselves.
template <class T>
T* InstanceCast(void* instance) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return static_cast<T*>(static_cast<Object*>(instance));
  } else {
    return static_cast<T*>(instance);
  }
}

template <class T, class V>
class MemberAccess final : public FieldAccess {
 public:
  using Member = V T::*;
  explicit MemberAccess(Member member) : _member(member) {}
  void* Address(void* instance) const override { return &(InstanceCast<T>(instance)->*_member); }
  Json Write(const void* instance) const override {
    if constexpr (requires(const V& v) { FieldTraits<V>::Write(v); }) {
      return FieldTraits<V>::Write(Value(instance));
    } else {
      return nullptr;
    }
  }
  void Read(void* instance, const Json& value, ReadContext& context,
            const std::string& path) const override {
    if constexpr (requires(V & v) { FieldTraits<V>::Read(v, value, context, path); }) {
      FieldTraits<V>::Read(InstanceCast<T>(instance)->*_member, value, context, path);
    } else {
      context.Fail(path, "this field cannot be authored");
    }
  }
  void Copy(void* destination, const void* source) const override {
    if constexpr (requires(V & d, const V& s) { FieldTraits<V>::Copy(d, s); }) {
      FieldTraits<V>::Copy(InstanceCast<T>(destination)->*_member, Value(source));
    } else if constexpr (std::is_copy_assignable_v<V>) {
      InstanceCast<T>(destination)->*_member = Value(source);
    }
  }
  void Remap(void* instance, const RemapTable& table) const override {
    if constexpr (requires(V & v) { FieldTraits<V>::Remap(v, table); }) {
      FieldTraits<V>::Remap(InstanceCast<T>(instance)->*_member, table);
    }
  }

 private:
  const V& Value(const void* instance) const {
    return InstanceCast<T>(const_cast<void*>(instance))->*_member;
  }
  Member _member;
};

/// The argument type of a callback list or authored event (void for none).
template <class T>
struct PayloadOf;
template <template <class...> class L>
struct PayloadOf<L<>> {
  using type = void;
};
template <template <class...> class L, class A>
struct PayloadOf<L<A>> {
  using type = A;
};

/// The types authored events can carry (enumerations travel as int).
template <class T>
concept EventArgument = std::is_enum_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, int> ||
    std::is_same_v<T, float> || std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
    std::is_same_v<T, Vec3>;

template <EventArgument T>
constexpr FieldKind ArgumentKindOf() {
  if constexpr (std::is_enum_v<T>) return FieldKind::Enum;
  if constexpr (std::is_same_v<T, bool>) return FieldKind::Bool;
  if constexpr (std::is_same_v<T, int>) return FieldKind::Int;
  if constexpr (std::is_same_v<T, float>) return FieldKind::Float;
  if constexpr (std::is_same_v<T, std::string>) return FieldKind::String;
  if constexpr (std::is_same_v<T, Vec2>) return FieldKind::Vec2;
  return FieldKind::Vec3;
}

/// Fills TypeStorage<T>() at registration.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    _info.base = &TypeStorage<B>();
    return *this;
  }

  template <class C, class V>
  TypeBuilder& Field(std::string name, V C::*member, Access access = kPublicAuthored) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type");
    FieldInfo field{std::move(name), FieldTraits<V>::kind, access, std::type_index(typeid(V))};
    field.elementType = ElementType<V>();
    if constexpr (IsVector<V>::value) {
      field.elementKind = FieldTraits<typename IsVector<V>::Element>::kind;
    }
    if constexpr (IsCallbackList<V>::value || IsAuthoredEvent<V>::value) {
      using Payload = typename PayloadOf<V>::type;
      if constexpr (!std::is_void_v<Payload>) {
        field.hasPayload = true;
        // Payloads authored events cannot carry (records such as a joystick reading)
        // are listed as records.
        if constexpr (EventArgument<Payload>) {
          field.payloadKind = ArgumentKindOf<Payload>();
        } else {
          field.payloadKind = FieldKind::Record;
        }
      }
    }
    field.access_ = std::make_unique<MemberAccess<T, V>>(static_cast<V T::*>(member));
    _info.fields.push_back(std::move(field));
    return *this;
  }

  /// Limits the field registered last to [minimum, maximum] when it is read from a file
  /// (an int or float field, or each item of a list of them; a misplaced range is an error
  /// at registration).
  TypeBuilder& Range(double minimum, double maximum) {
    const auto numeric = [](FieldKind kind) {
      return kind == FieldKind::Int || kind == FieldKind::Float;
    };
    if (_info.fields.empty() ||
        !(numeric(_info.fields.back().kind) || (_info.fields.back().kind == FieldKind::List &&
                                                numeric(_info.fields.back().elementKind)))) {
      ReportMisplacedRange(_info, _info.fields.empty() ? "(no field)" : _info.fields.back().name);
      return *this;
    }
    _info.fields.back().range = NumberRange{minimum, maximum};
    return *this;
  }

  /// A property read with `getter` and written with `setter`, member functions of T or
  /// of a base (the setter takes the getter's value type, by value or reference).
  template <class C, class G, class S>
  TypeBuilder& Property(std::string name, G (C::*getter)() const, void (C::*setter)(S),
                        std::uint8_t marks = kNoMark) {
    using V = std::remove_cvref_t<G>;
    static_assert(std::is_same_v<V, std::remove_cvref_t<S>>, "getter and setter types differ");
    Property(std::move(name), getter, marks);
    _info.properties.back().set = [setter](Object& target, const std::any& value) {
      (Cast(target).*setter)(std::any_cast<const V&>(value));
    };
    return *this;
  }
  /// A read-only property.
  template <class C, class G>
  TypeBuilder& Property(std::string name, G (C::*getter)() const, std::uint8_t marks = kNoMark) {
    using V = std::remove_cvref_t<G>;
    _info.properties.push_back(
        {std::move(name),
         std::type_index(typeid(V)),
         marks,
         [getter](Object& target) { return std::any(V((Cast(target).*getter)())); },
         {}});
    return *this;
  }

  /// An operation authored events may call: a member function taking nothing or one
  /// bool, int, float, text, vector or enumeration argument.
  template <class C>
  TypeBuilder& Operation(std::string name, void (C::*method)()) {
    _info.operations.push_back(
        {std::move(name), false, FieldKind::Bool, [method](Object& target, const Argument&) {
           (Cast(target).*method)();
           return true;
         }});
    return *this;
  }
  /// An operation handed an object or asset: bound with a reference as its argument; a
  /// reference to something of another type does not fit.
  template <class C, class A>
  requires std::is_base_of_v<Object, A> TypeBuilder& Operation(std::string name,
                                                               void (C::*method)(A*)) {
    _info.operations.push_back({std::move(name), true, FieldKind::ObjectRef,
                                [method](Object& target, const Argument& argument) {
                                  auto* object = std::get_if<Object*>(&argument);
                                  if (!object) return false;
                                  A* typed = dynamic_cast<A*>(*object);
                                  if (*object && !typed) return false;
                                  (Cast(target).*method)(typed);
                                  return true;
                                }});
    return *this;
  }
  template <class C, class A>
  TypeBuilder& Operation(std::string name, void (C::*method)(A)) {
    using Plain = std::remove_cvref_t<A>;
    _info.operations.push_back({std::move(name), true, ArgumentKindOf<Plain>(),
                                [method](Object& target, const Argument& argument) {
                                  using Carried =
                                      std::conditional_t<std::is_enum_v<Plain>, int, Plain>;
                                  auto* value = std::get_if<Carried>(&argument);
                                  if (!value) return false;
                                  (Cast(target).*method)(static_cast<Plain>(*value));
                                  return true;
                                }});
    return *this;
  }

 private:
  static T& Cast(Object& target) { return static_cast<T&>(target); }
  template <class V>
  static const TypeInfo* ElementType() {
    if constexpr (Record<V>) {
      return &V::StaticType();
    } else if constexpr (IsRef<V>::value) {
      // The target's table, empty until the target type registers (Object, Component
      // and every engine type do).
      return &TypeStorage<typename IsRef<V>::Target>();
    } else if constexpr (IsVector<V>::value) {
      return ElementType<typename IsVector<V>::Element>();
    } else {
      return nullptr;
    }
  }
  TypeInfo& _info;
};

template <class T>
bool RegisterType(const char* qualifiedName, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo& info = TypeStorage<T>();
  info.qualifiedName = qualifiedName;
  const std::string qualified = qualifiedName;
  const auto separator = qualified.rfind("::");
  info.name = separator == std::string::npos ? qualified : qualified.substr(separator + 2);
  info.isObject = std::is_base_of_v<Object, T>;
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    info.hookMask = HookMaskOf<T>();
  }
  if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> &&
                std::is_default_constructible_v<T>) {
    info.factory = [] { return std::unique_ptr<Object>(new T()); };
  }
  TypeBuilder<T> builder(info);
  describe(builder);
  Registry::Get().Add(info);
  return true;
}

/// Registers the members of enumeration E (see PLATFORM_REGISTER_ENUM).
template <class E>
bool RegisterEnum(const char* qualifiedName,
                  std::initializer_list<std::pair<const char*, E>> members) {
  static_assert(std::is_enum_v<E>);
  EnumInfo info{qualifiedName, {}};
  for (const auto& [name, value] : members) {
    info.members.emplace_back(name, static_cast<std::int64_t>(value));
  }
  Registry::Get().AddEnum(std::type_index(typeid(E)), std::move(info));
  return true;
}

}  // namespace platform::reflect

#define PLATFORM_CONCAT_INNER(a, b) a##b
#define PLATFORM_CONCAT(a, b) PLATFORM_CONCAT_INNER(a, b)

/// At namespace scope in a .cpp: the members of enumeration E by name, for tools.
///   PLATFORM_REGISTER_ENUM(Core::Enums::UpdateMethod, "Core::Enums::UpdateMethod",
///                          {"Update", UpdateMethod::Update}, ...)
#define PLATFORM_REGISTER_ENUM(E, qualifiedName, ...)                             \
  [[maybe_unused]] static const bool PLATFORM_CONCAT(enumRegistered_, __LINE__) = \
      ::platform::reflect::RegisterEnum<E>(qualifiedName, {__VA_ARGS__})

/// In the class body of a registered object type.
#define PLATFORM_OBJECT(T)                                     \
  template <class>                                             \
  friend struct ::platform::reflect::Describe;                 \
                                                               \
 public:                                                       \
  using ReflectedType = T;                                     \
  static const ::platform::reflect::TypeInfo& StaticType() {   \
    return ::platform::reflect::TypeStorage<T>();              \
  }                                                            \
  const ::platform::reflect::TypeInfo& Type() const override { \
    return StaticType();                                       \
  }                                                            \
                                                               \
 private:

/// In the body of a registered plain record.
#define PLATFORM_RECORD(T)                                   \
  template <class>                                           \
  friend struct ::platform::reflect::Describe;               \
  static const ::platform::reflect::TypeInfo& StaticType() { \
    return ::platform::reflect::TypeStorage<T>();            \
  }

/// At namespace scope in the type's .cpp, followed by the body that describes it
/// through `type` (a TypeBuilder<T>&). The body is a friend of T, so private fields
/// can be registered.
#define PLATFORM_REGISTER_TYPE(T, qualifiedName)                                                   \
  template <>                                                                                      \
  struct platform::reflect::Describe<T> {                                                          \
    static void Run(::platform::reflect::TypeBuilder<T>& type);                                    \
  };                                                                                               \
  [[maybe_unused]] static const bool PLATFORM_CONCAT(typeRegistered_, __LINE__) =                  \
      ::platform::reflect::RegisterType<T>(qualifiedName, &::platform::reflect::Describe<T>::Run); \
  void platform::reflect::Describe<T>::Run(                                                        \
      [[maybe_unused]] ::platform::reflect::TypeBuilder<T>& type)
