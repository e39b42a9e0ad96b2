/*
 * Lists the .json files below one folder of the current content root, at any depth.
 */
#include "apps/content/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/assets/ContentRoot.h"

namespace content_tool {

std::vector<std::string> JsonFilesBelow(const char* folder) {
  std::vector<std::string> paths;
  const std::filesystem::path root = platform::ContentRoot::Get();
  const std::filesystem::path base = root / folder;
  std::error_code status;
  if (!std::filesystem::is_directory(base, status)) return paths;
  for (auto it = std::filesystem::recursive_directory_iterator(base, status);
       !status && it != std::filesystem::recursive_directory_iterator(); it.increment(status)) {
    if (it->is_regular_file() && it->path().extension() == ".json") {
      // Relative to the root, not to `base`, so the folder name stays in the path; generic_string
      // gives forward slashes on every platform.
      paths.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  // Directory iteration has no specified order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace content_tool
