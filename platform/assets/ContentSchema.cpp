/*
 * Checks the shape of parsed JSON for content loaders. Each function reports a problem to the
 * ReadContext under its JSON path and returns false, so a caller can stop at the first one.
 */
#include "platform/assets/ContentSchema.h"

#include "platform/assets/ContentRoot.h"
#include "platform/reflect/Reflect.h"

namespace platform {

bool CheckObjectKeys(const reflect::Json& value, std::initializer_list<std::string_view> allowed,
                     const std::string& path, std::string_view what,
                     reflect::ReadContext& context) {
  if (!value.is_object()) {
    const std::string expected = std::string(what) + " (a JSON object)";
    reflect::FailKind(context, path, expected.c_str(), value);
    return false;
  }
  // Unknown keys are errors, so a misspelt one is not silently ignored: "feilds" at the top of a
  // data asset file is reported at "/feilds". Absent keys pass; the caller checks for those it
  // requires.
  for (const auto& [key, member] : value.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || name == key;
    if (known) continue;
    std::string names;
    for (std::string_view name : allowed) {
      names += names.empty() ? "" : ", ";
      names += name;
    }
    context.Fail(path + "/" + key, "unknown key \"" + key + "\" in " + std::string(what) +
                                       " (known keys: " + names + ")");
    return false;
  }
  return true;
}

bool ReadText(const reflect::Json& value, std::string& out, const std::string& path,
              reflect::ReadContext& context) {
  if (!value.is_string()) {
    reflect::FailKind(context, path, "a text", value);
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool ReadContentPath(const reflect::Json& value, std::string& out, const std::string& path,
                     reflect::ReadContext& context) {
  std::string text;
  if (!ReadText(value, text, path, context)) return false;
  std::string error;
  // Callers receive the canonical form, which lets them compare paths as plain text. Normalize()
  // knows nothing of the JSON, so its reason is passed on together with the place of the value.
  if (!ContentRoot::Normalize(text, out, error)) {
    context.Fail(path, error);
    return false;
  }
  return true;
}

}  // namespace platform
