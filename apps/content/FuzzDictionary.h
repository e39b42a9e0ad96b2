#pragma once
#include <string>

namespace content_tool {

/// A dictionary for the content fuzz target (libFuzzer's format, one quoted token a line),
/// so that its mutations reach the values the loader must refuse: for every authored
/// enumeration field of a registered type, `"name": value` with each member and with the
/// numbers just outside them; for every field with a range, its ends and just past them;
/// and numbers past a float, an int and a double. Sorted, each token once.
std::string BuildFuzzDictionary();

}  // namespace content_tool
