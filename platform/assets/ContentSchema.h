#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/reflect/TypeInfo.h"

namespace platform {

/// The key by which a content file names the JSON Schema that editors check it against
/// ("$schema": "../schema.json"); loaders accept it at the top of scene, template and
/// data asset files and ignore its value.
inline constexpr std::string_view kSchemaKey = "$schema";

/// Checks shared by the readers of content files. Each records the first problem in
/// `context` at the JSON path of the bad value and returns false.

/// `value` must be a JSON object whose keys are all among `allowed`; `what` names the
/// thing in the message ("a scene object").
bool CheckObjectKeys(const reflect::Json& value, std::initializer_list<std::string_view> allowed,
                     const std::string& path, std::string_view what, reflect::ReadContext& context);
/// `value` must be a text; copies it into `out`.
bool ReadText(const reflect::Json& value, std::string& out, const std::string& path,
              reflect::ReadContext& context);
/// `value` must be a content path; copies its canonical form into `out`.
bool ReadContentPath(const reflect::Json& value, std::string& out, const std::string& path,
                     reflect::ReadContext& context);

}  // namespace platform
