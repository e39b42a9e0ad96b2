/*
 * Builds the text of a libFuzzer dictionary from the type registry. BuildFuzzDictionary walks the
 * serialized fields of each registered type, gets boundary numbers from EdgesOf and quotes each
 * name and number pair with Token. The tokens gather in a std::set, which drops repeats and makes
 * the output order independent of the registry's.
 */
#include "apps/content/FuzzDictionary.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "platform/reflect/TypeInfo.h"

namespace content_tool {
namespace {

using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;
using platform::reflect::Registry;

/// The numbers worth trying in a field: the accepted `values` and the ones just outside.
std::vector<double> EdgesOf(const FieldInfo& field) {
  std::vector<double> values;
  if (field.kind == FieldKind::Enum) {
    if (const auto* members = Registry::Get().FindEnum(field.valueType)) {
      for (const auto& [name, value] : members->members)
        values.push_back(static_cast<double>(value));
    }
    // minmax_element on an empty list returns end(), which must not be dereferenced.
    if (values.empty()) return values;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Members 0 to 2 add -1, 3 and the two fixed numbers.
    values.insert(values.end(), {*low - 1, *high + 1, 255, 2147483647});
    return values;
  }
  if (field.range) {
    // A range of 0 to 10 gives 0, 10, -1, 11 and 100.
    values = {field.range->minimum, field.range->maximum, field.range->minimum - 1,
              field.range->maximum + 1, field.range->maximum * 10};
  }
  // Finite as a double but beyond the largest float, about 3.4e38.
  if (field.kind == FieldKind::Float) values.insert(values.end(), {1e39, -1e39});
  return values;
}

/// `text` as a quoted dictionary token.
std::string Token(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The pair "speed": 5 becomes "\"speed\": 5".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string BuildFuzzDictionary() {
  std::set<std::string> tokens;
  // Past a double, a float, an int and a 64-bit id.
  for (const char* number :
       {"1e999", "1e39", "-1e39", "2147483648", "-2147483649", "9223372036854775807"}) {
    tokens.insert(Token(number));
  }
  for (const platform::reflect::TypeInfo* type : Registry::Get().types()) {
    for (const FieldInfo& field : type->fields) {
      if (!field.serialized()) continue;
      for (const double value : EdgesOf(field)) {
        tokens.insert(Token(fmt::format("\"{}\": {}", field.name, value)));
      }
    }
  }
  std::string out;
  for (const std::string& token : tokens) out += token + "\n";
  return out;
}

}  // namespace content_tool
