#pragma once
#include <string>
#include <vector>

namespace content_tool {

/// The content paths of the JSON files below `folder` of the current content folder
/// ("templates" gives "templates/levels/Level1.json", ...), in path order; none when the
/// folder does not exist.
std::vector<std::string> JsonFilesBelow(const char* folder);

}  // namespace content_tool
