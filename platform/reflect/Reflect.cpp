/*
 * Moves registered types between memory and JSON, and copies or remaps their fields, by walking a
 * type's TypeInfo table. ReadRecord finds the field for each key, checks its range and calls the
 * field's access object, whose FieldTraits come back to the helpers here for numbers,
 * enumerations, references and bindings; nested records re-enter ReadRecord. Errors travel through
 * the shared ReadContext with a slash-separated path such as "/items/2", and several readers
 * return nothing, so callers must test failed() before using a result. WriteRecord walks the same
 * table the other way.
 */
#include "platform/reflect/Reflect.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform::reflect {

// The phrases carry their article because FailKind puts them straight after "found". Whole numbers
// and fractions are told apart, so 2.0 in an integer field gives "expected an integer, found a
// number".
std::string JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

void FailKind(ReadContext& context, const std::string& path, const char* expected,
              const Json& found) {
  context.Fail(path, std::string("expected ") + expected + ", found " + JsonTypeName(found));
}

// Unlike FailKind this quotes the value itself, since its kind was right and only its size was
// wrong.
void FailRange(ReadContext& context, const std::string& path, const NumberRange& range,
               const Json& found) {
  context.Fail(path, fmt::format("expected a value from {} to {}, found {}", range.minimum,
                                 range.maximum, found.dump()));
}

// `out` is written only on success, so a caller's value survives every failure.
bool ReadEnumValue(std::type_index type, const NumberRange& limits, const Json& value,
                   std::int64_t& out, ReadContext& context, const std::string& path) {
  if (!value.is_number_integer()) {
    FailKind(context, path, "an integer (enumeration value)", value);
    return false;
  }
  // Unsigned values are compared as unsigned: read as a signed 64-bit number first,
  // 18446744073709551615 would turn into -1 and could pass for a valid negative member.
  const bool inLimits =
      value.is_number_unsigned()
          ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(limits.maximum)
          : limits.Contains(static_cast<double>(value.get<std::int64_t>()));
  // With no registered members to compare against, the range of the underlying type is the only
  // check.
  const EnumInfo* members = Registry::Get().FindEnum(type);
  if (!members) {
    if (!inLimits) FailRange(context, path, limits, value);
    if (inLimits) out = value.get<std::int64_t>();
    return inLimits;
  }
  // The conversion to a signed number waits until the limits have passed. When two names share a
  // value, the first match is enough, as only the number is kept.
  if (inLimits) {
    const std::int64_t number = value.get<std::int64_t>();
    for (const auto& [name, member] : members->members) {
      if (member == number) {
        out = number;
        return true;
      }
    }
  }
  // Lists every member for the message: A = 0 and B = 1 give "0 (A), 1 (B)".
  std::string names;
  for (const auto& [name, member] : members->members) {
    names += fmt::format("{}{} ({})", names.empty() ? "" : ", ", member, name);
  }
  context.Fail(path, fmt::format("expected a value of {}: one of {}; found {}",
                                 members->qualifiedName, names, value.dump()));
  return false;
}

// Called while types register, when there is no ReadContext to fail, so it goes to the log; the
// field stays registered without the range.
void ReportMisplacedRange(const TypeInfo& type, const std::string& fieldName) {
  Log::Error("Reflection: " + type.qualifiedName + "." + fieldName +
             " is not an int or float field; its range is ignored");
}

// Integers are accepted too, so a float field may be written as 3 as well as 3.0.
bool ReadNumber(const Json& value, double& out, ReadContext& context, const std::string& path) {
  if (!value.is_number()) {
    FailKind(context, path, "a number", value);
    return false;
  }
  out = value.get<double>();
  return true;
}

bool FitsFloat(double number, const Json& value, ReadContext& context, const std::string& path) {
  // Converting a larger finite double to float is undefined and in practice gives infinity.
  constexpr double kMost = std::numeric_limits<float>::max();
  // 1e39 is refused, being beyond the float maximum of about 3.4e38. Infinity and NaN pass,
  // because converting them to float is well defined.
  if (std::isfinite(number) && std::abs(number) > kMost) {
    FailRange(context, path, {-kMost, kMost}, value);
    return false;
  }
  return true;
}

// The length must match exactly. A failure at item i leaves the items before it already written to
// `out`, so callers pass a scratch array and use it only when this returns true.
bool ReadFloats(const Json& value, float* out, int count, ReadContext& context,
                const std::string& path) {
  if (!value.is_array() || static_cast<int>(value.size()) != count) {
    const std::string expected = "a list of " + std::to_string(count) + " numbers";
    FailKind(context, path, expected.c_str(), value);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    double number = 0;
    const Json& item = value[static_cast<std::size_t>(i)];
    const std::string itemPath = path + "/" + std::to_string(i);
    if (!ReadNumber(item, number, context, itemPath) ||
        !FitsFloat(number, item, context, itemPath)) {
      return false;
    }
    out[i] = static_cast<float>(number);
  }
  return true;
}

// An object without "euler" falls through to the four-number form and is reported as not being a
// list.
void FieldTraits<Quat>::Read(Quat& q, const Json& j, ReadContext& c, const std::string& p) {
  if (j.is_object() && j.contains("euler")) {
    float degrees[3];
    if (ReadFloats(j["euler"], degrees, 3, c, p + "/euler")) {
      q = Euler(degrees[0], degrees[1], degrees[2]);
    }
    return;
  }
  // The file order is x, y, z, w but the constructor takes w first: [0, 0, 0, 1] becomes Quat(1,
  // 0, 0, 0), no rotation. Normalizing lets a file give rounded or scaled components; [0, 0, 0, 2]
  // is the same rotation.
  float values[4];
  if (ReadFloats(j, values, 4, c, p))
    q = Normalize(Quat(values[3], values[0], values[1], values[2]));
}

void FieldTraits<Color>::Read(Color& v, const Json& j, ReadContext& c, const std::string& p) {
  if (j.is_string()) {
    if (auto parsed = Color::FromHex(j.get<std::string>())) {
      v = *parsed;
    } else {
      c.Fail(p, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + j.get<std::string>() +
                    "\"");
    }
    return;
  }
  // Three numbers mean an opaque colour, with alpha 1. Any other length goes on to the four-number
  // read, whose message then asks for a list of 4.
  if (j.is_array() && j.size() == 3) {
    float rgb[3];
    if (ReadFloats(j, rgb, 3, c, p)) v = Color{rgb[0], rgb[1], rgb[2], 1.0f};
    return;
  }
  float rgba[4];
  if (ReadFloats(j, rgba, 4, c, p)) v = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Null is returned both for a JSON null, which is a valid empty reference, and for a failure; only
// context.failed() tells them apart.
Object* ReadReference(const Json& value, ReadContext& context, const std::string& path) {
  if (value.is_null()) return nullptr;
  // Exactly one member is required, so an object naming both "ref" and "asset" is refused instead
  // of one being picked.
  if (!value.is_object() || value.size() != 1) {
    FailKind(context, path, "null, {\"ref\": id}, {\"asset\": path} or {\"template\": path}",
             value);
    return nullptr;
  }
  // Named, not structured-bound: items() yields proxies that die with the statement.
  const std::string& key = value.begin().key();
  const Json& target = value.begin().value();
  if (key == "ref") {
    if (!target.is_number_integer()) {
      FailKind(context, path + "/ref", "an object id", target);
      return nullptr;
    }
    Object* object = context.ResolveLocal(target.get<std::int64_t>());
    if (!object) {
      context.Fail(path + "/ref",
                   "no object or component with id " + target.dump() + " in this file");
    }
    return object;
  }
  if (key == "asset" || key == "template") {
    if (!target.is_string()) {
      FailKind(context, path + "/" + key, "a content path", target);
      return nullptr;
    }
    const std::string file = target.get<std::string>();
    Object* object = key == "asset" ? context.ResolveAsset(file)
                                    : static_cast<Object*>(context.ResolveTemplate(file));
    // The general message is added only when no failure has been recorded yet, which leaves a
    // resolver's own account standing alone.
    if (!object && !context.failed()) {
      context.Fail(path + "/" + key, "cannot load " + key + " " + file);
    }
    return object;
  }
  context.Fail(path, "unknown reference form \"" + key + "\" (use ref, asset or template)");
  return nullptr;
}

// A non-null object of any type is written in the "ref" form, with the index of its id.
Json WriteReference(const Object* object) {
  if (!object) return nullptr;
  return Json{{"ref", object->id().index}};
}

void ReadBindings(std::vector<EventBinding>& bindings, const Json& value, ReadContext& context,
                  const std::string& path) {
  if (!value.is_array()) {
    FailKind(context, path, "a list of bindings", value);
    return;
  }
  // Bindings gather here and replace the caller's list only at the end, so a failure in a later
  // item leaves the old list whole.
  std::vector<EventBinding> result;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& item = value[i];
    const std::string itemPath = path + "/" + std::to_string(i);
    if (!item.is_object() || !item.contains("target") || !item.contains("operation") ||
        !item["operation"].is_string()) {
      context.Fail(itemPath, "a binding needs \"target\" and \"operation\"");
      return;
    }
    Object* target = ReadReference(item["target"], context, itemPath + "/target");
    if (context.failed()) return;
    EventBinding binding;
    binding.target = target;
    binding.operation = item["operation"].get<std::string>();
    // The name is checked against the target's type now, so a misspelt operation fails at loading.
    // An empty target has no type to ask, and its operation name is kept unchecked.
    if (target && !target->Type().FindOperation(binding.operation)) {
      context.Fail(itemPath + "/operation",
                   target->Type().name + " has no operation " + binding.operation);
      return;
    }
    // The JSON form alone picks the type held, and integers are tested before numbers in general:
    // 3 is held as int, 3.0 as float. Operations look for their exact type when called, so one
    // taking a float does not accept 3.
    if (item.contains("argument")) {
      const Json& argument = item["argument"];
      if (argument.is_boolean()) {
        binding.argument = argument.get<bool>();
      } else if (argument.is_number_integer()) {
        binding.argument = argument.get<int>();
      } else if (argument.is_number()) {
        binding.argument = argument.get<float>();
      } else if (argument.is_string()) {
        binding.argument = argument.get<std::string>();
      } else if (argument.is_object()) {
        // An object or asset the operation is handed, named like any reference.
        Object* object = ReadReference(argument, context, itemPath + "/argument");
        if (context.failed()) return;
        binding.argument = object;
      } else if (argument.is_array() && (argument.size() == 2 || argument.size() == 3)) {
        // Two numbers make a Vec2 and three a Vec3; the length is the only thing that
        // distinguishes them.
        float values[3] = {0, 0, 0};
        const int count = static_cast<int>(argument.size());
        if (!ReadFloats(argument, values, count, context, itemPath + "/argument")) return;
        binding.argument = count == 2 ? Argument(Vec2(values[0], values[1]))
                                      : Argument(Vec3(values[0], values[1], values[2]));
      } else {
        FailKind(context, itemPath + "/argument", "a boolean, number, text, vector or reference",
                 argument);
        return;
      }
    }
    result.push_back(std::move(binding));
  }
  bindings = std::move(result);
}

Json WriteBindings(const std::vector<EventBinding>& bindings) {
  Json out = Json::array();
  for (const EventBinding& binding : bindings) {
    Json item{{"target", WriteReference(binding.target.Get())}, {"operation", binding.operation}};
    // Vectors become plain lists whose length tells ReadBindings which type to rebuild. A binding
    // without an argument gets no "argument" member at all.
    std::visit(
        [&](const auto& argument) {
          using A = std::decay_t<decltype(argument)>;
          if constexpr (std::is_same_v<A, Object*>) {
            item["argument"] = WriteReference(argument);
          } else if constexpr (std::is_same_v<A, Vec2>) {
            item["argument"] = Json::array({argument.x, argument.y});
          } else if constexpr (std::is_same_v<A, Vec3>) {
            item["argument"] = Json::array({argument.x, argument.y, argument.z});
          } else if constexpr (!std::is_same_v<A, std::monostate>) {
            item["argument"] = argument;
          }
        },
        binding.argument);
    out.push_back(std::move(item));
  }
  return out;
}

// `instance` must follow the rule of InstanceCast: an Object pointer for object types, the
// record's own address otherwise. A pointer to the derived class turned straight into void* could
// be read at the wrong address.
Json WriteRecord(const TypeInfo& type, const void* instance) {
  Json out = Json::object();
  type.ForEachField([&](const FieldInfo& field) {
    if (field.serialized()) out[field.name] = field.access_->Write(instance);
  });
  return out;
}

namespace {

/// Whether a number, or every number of a list, lies in `range`; fails at the first that does not.
bool WithinRange(const NumberRange& range, const Json& value, ReadContext& context,
                 const std::string& path) {
  // Values that are not numbers pass here, so the field's own reader can report the wrong kind.
  // With a range of 0 to 10, [1, 50] fails at the path ending in "/1".
  if (value.is_number() && !range.Contains(value.get<double>())) {
    FailRange(context, path, range, value);
    return false;
  }
  if (!value.is_array()) return true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!WithinRange(range, value[i], context, path + "/" + std::to_string(i))) return false;
  }
  return true;
}

}  // namespace

// Fields are assigned as they are read: keys missing from the JSON keep their present value, and a
// failure leaves the earlier fields changed. The context must not have failed already, or the
// first field ends the read.
bool ReadRecord(const TypeInfo& type, void* instance, const Json& json, ReadContext& context,
                const std::string& path) {
  if (!json.is_object()) {
    FailKind(context, path, "an object of fields", json);
    return false;
  }
  for (const auto& [key, value] : json.items()) {
    const FieldInfo* field = type.FindField(key);
    const std::string fieldPath = path + "/" + key;
    // Unknown and unserialized names are errors, so a misspelt key cannot be silently ignored.
    if (!field || !field->serialized()) {
      context.Fail(fieldPath, type.name + " has no authored field " + key);
      return false;
    }
    // The range comes before Read, so an out-of-range value never reaches the member.
    if (field->range && !WithinRange(*field->range, value, context, fieldPath)) return false;
    field->access_->Read(instance, value, context, fieldPath);
    if (context.failed()) return false;
  }
  return true;
}

// Both pointers must be instances of `type`, passed as for WriteRecord. Fields that are not
// serialized keep the destination's own values, and copied references still point at the source's
// targets.
void CopyFields(const TypeInfo& type, void* destination, const void* source) {
  type.ForEachField([&](const FieldInfo& field) {
    if (field.serialized()) field.access_->Copy(destination, source);
  });
}

// Replaces references whose target is a key of the table, also inside lists and nested records;
// targets absent from it, such as objects outside a copied group, stay as they are.
void RemapFields(const TypeInfo& type, void* instance, const RemapTable& table) {
  type.ForEachField([&](const FieldInfo& field) {
    if (field.serialized()) field.access_->Remap(instance, table);
  });
}

}  // namespace platform::reflect
