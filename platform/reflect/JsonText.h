#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/TypeInfo.h"

namespace platform::reflect {

/// Deepest nesting of lists and objects accepted from outside (content, settings, the
/// settings cache, save files, scripted input). Copying, writing and comparing a document
/// recurse once per level, so deeper input is refused when it is parsed instead of
/// overflowing the stack later.
inline constexpr int kMaxJsonDepth = 128;

/// Parses `text` as one JSON document nested at most kMaxJsonDepth levels. On failure
/// returns nothing and sets `error` to the parser's account ("line 3, column 7: not valid
/// JSON: ...") or to "nested deeper than 128 levels".
std::optional<Json> ParseJson(std::string_view text, std::string& error);
/// ParseJson into a document that keeps its members in the file's order (for tools that
/// write the file back).
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string& error);

}  // namespace platform::reflect
