#pragma once
#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/reflect/TypeInfo.h"

namespace platform {

/// Reads and parses one content file. On failure `error` holds the whole message, naming
/// the file ("content/scenes/Main.json: no such file", "...: line 3, column 7: not valid
/// JSON: ..."), and `out` is untouched.
bool ReadJsonFile(const ContentLocation& location, reflect::Json& out, std::string& error);

}  // namespace platform
