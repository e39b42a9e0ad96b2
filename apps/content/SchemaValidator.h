/*
 * Walks a schema and a value together and gathers each mismatch as a line of text. Check is the
 * recursive core: it goes down into members, items, references and allOf parts with the same error
 * list, so one run can report many problems. Where a subschema is only a question (anyOf, oneOf,
 * if), Valid runs Check with a list of its own and keeps just the yes or no. The root document
 * stays at hand throughout, because references are resolved from it and not from the subschema
 * being read.
 */
#pragma once
// A validator for the part of JSON Schema (draft 7) the content schema uses: type,
// properties, additionalProperties, required, items, minItems, maxItems, enum, const,
// anyOf, oneOf, allOf, if/then/else, pattern, minimum, maximum and local $ref. Enough
// to hold content files to the generated schema (tests, `content apply`) without a
// validator library.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "apps/content/ContentFormat.h"

namespace content_tool {

/// Holds values to a schema document, which must outlive it.
class SchemaValidator {
 public:
  explicit SchemaValidator(const Document& root) : _root(root) {}

  /// Every problem found, as "<JSON path>: <what>"; empty when `value` is valid.
  std::vector<std::string> Validate(const Document& value) const {
    std::vector<std::string> errors;
    Check(_root, value, "", errors);
    return errors;
  }

 private:
  // A float without a fraction counts as an integer: 3.0 passes, 3.5 does not. A type name outside
  // this list matches no value, so the check fails instead of passing unnoticed.
  static bool HasType(const Document& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    if (type == "number") return value.is_number();
    if (type == "integer") {
      return value.is_number_integer() ||
             (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
    }
    return false;
  }
  bool Valid(const Document& schema, const Document& value) const {
    std::vector<std::string> errors;
    Check(schema, value, "", errors);
    return errors.empty();
  }
  // `path` is the place of `value` in the document and grows by one step per level, as in
  // /objects/0/name. It stays the same when only the schema changes, as for $ref or allOf.
  void Check(const Document& schema, const Document& value, const std::string& path,
             std::vector<std::string>& errors) const {
    auto fail = [&](const std::string& what) {
      errors.push_back((path.empty() ? "/" : path) + ": " + what);
    };
    if (schema.contains("$ref")) {
      const std::string ref = schema["$ref"].get<std::string>();
      // substr(1) drops the leading #, so "#/definitions/A" becomes the pointer /definitions/A.
      // `at` throws when the target is missing. Keywords beside $ref are still checked afterwards.
      Check(_root.at(Document::json_pointer(ref.substr(1))), value, path, errors);
    }
    if (schema.contains("type")) {
      const Document& type = schema["type"];
      bool any = false;
      if (type.is_string()) {
        any = HasType(value, type.get<std::string>());
      } else {
        for (const auto& each : type) any = any || HasType(value, each.get<std::string>());
      }
      // Stopping here keeps one wrong type from setting off further messages about a value the
      // other keywords do not fit.
      if (!any) return fail("expected " + type.dump() + ", found " + value.dump());
    }
    if (schema.contains("const") && value != schema["const"])
      fail("expected " + schema["const"].dump());
    if (schema.contains("enum")) {
      bool found = false;
      for (const auto& each : schema["enum"]) found = found || each == value;
      if (!found) fail(value.dump() + " is not one of " + schema["enum"].dump());
    }
    // The search is unanchored: the pattern b accepts "abc", while ^b$ does not. Values that are
    // not strings pass, as non-numbers do for the limits below.
    if (schema.contains("pattern") && value.is_string() &&
        !std::regex_search(value.get<std::string>(),
                           std::regex(schema["pattern"].get<std::string>()))) {
      fail("does not match " + schema["pattern"].dump());
    }
    if (schema.contains("minimum") && value.is_number() && value < schema["minimum"])
      fail("too small");
    if (schema.contains("maximum") && value.is_number() && value > schema["maximum"])
      fail("too large");
    if (value.is_object()) {
      const Document* properties = schema.contains("properties") ? &schema["properties"] : nullptr;
      for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string member = path + "/" + it.key();
        // A member without a schema of its own is refused only when additionalProperties is
        // literally false.
        if (properties && properties->contains(it.key())) {
          Check((*properties)[it.key()], it.value(), member, errors);
        } else if (schema.contains("additionalProperties") &&
                   schema["additionalProperties"] == false) {
          errors.push_back(member + ": unknown member \"" + it.key() + "\"");
        }
      }
      if (schema.contains("required")) {
        for (const auto& name : schema["required"]) {
          if (!value.contains(name.get<std::string>())) fail("missing " + name.dump());
        }
      }
    }
    if (value.is_array()) {
      if (schema.contains("minItems") && value.size() < schema["minItems"].get<std::size_t>())
        fail("too few items");
      if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<std::size_t>())
        fail("too many items");
      if (schema.contains("items")) {
        for (std::size_t i = 0; i < value.size(); ++i) {
          Check(schema["items"], value[i], path + "/" + std::to_string(i), errors);
        }
      }
    }
    if (schema.contains("allOf")) {
      for (const auto& each : schema["allOf"]) Check(each, value, path, errors);
    }
    if (schema.contains("anyOf")) {
      bool any = false;
      for (const auto& each : schema["anyOf"]) any = any || Valid(each, value);
      if (!any) fail("matches none of the allowed forms");
    }
    if (schema.contains("oneOf")) {
      int matches = 0;
      // Unlike anyOf, which stops at the first match, this has to try each form, since a second
      // match is as much an error as none.
      for (const auto& each : schema["oneOf"]) matches += Valid(each, value) ? 1 : 0;
      if (matches != 1) fail("matches " + std::to_string(matches) + " of the forms, not one");
    }
    if (schema.contains("if")) {
      // The condition reports nothing itself; it only picks the branch. When that branch is
      // absent, the value is accepted.
      const char* branch = Valid(schema["if"], value) ? "then" : "else";
      if (schema.contains(branch)) Check(schema[branch], value, path, errors);
    }
  }

  const Document& _root;
};

}  // namespace content_tool
