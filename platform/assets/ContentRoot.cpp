/*
 * Turns content paths into files on disk. Normalize() works on the text alone, Locate() joins its
 * result to the folder Get() returns at that moment, and LocateFile() additionally accepts
 * absolute paths. The folder given to Set() is shared by the whole process.
 */
#include "platform/assets/ContentRoot.h"

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::filesystem::path& Override() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::filesystem::path ContentRoot::Get() {
  if (!Override().empty()) return Override();
  // A variable that is set but empty counts as unset.
  if (const char* fromEnvironment = std::getenv("ROPEFIELD_CONTENT_DIR");
      fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  return ROPEFIELD_CONTENT_DIR;
}

void ContentRoot::Set(std::filesystem::path folder) {
  Override() = std::move(folder);
}

bool ContentRoot::Normalize(std::string_view path, std::string& normalized, std::string& error) {
  if (path.empty()) {
    error = "an empty content path";
    return false;
  }
  // The root name test catches Windows paths such as "C:Main.json", which have a drive but no
  // leading slash.
  if (path.front() == '/' || path.front() == '\\' || std::filesystem::path(path).has_root_name()) {
    error = "content path " + std::string(path) + " must be relative to the content folder";
    return false;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Splits at either slash and resolves dots as it goes: "scenes/./old/../Main.json" leaves
  // "scenes" and "Main.json". A trailing slash yields one last empty part, which is dropped.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      // Fails as soon as a ".." has nothing to remove, even if later parts would lead back into
      // the folder.
      if (parts.empty()) {
        error = "content path " + std::string(path) + " leaves the content folder";
        return false;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) {
    error = "content path " + std::string(path) + " names no file";
    return false;
  }
  normalized.clear();
  for (std::string_view part : parts) {
    if (!normalized.empty()) normalized += '/';
    normalized += part;
  }
  return true;
}

bool ContentRoot::Locate(std::string_view path, ContentLocation& out, std::string& error) {
  std::string normalized;
  if (!Normalize(path, normalized, error)) return false;
  out.file = (std::filesystem::absolute(Get()) / normalized).lexically_normal();
  out.display = "content/" + normalized;
  // Moved last, since the two lines above still read it.
  out.path = std::move(normalized);
  return true;
}

bool ContentRoot::LocateFile(std::string_view path, ContentLocation& out, std::string& error) {
  const std::filesystem::path given(path);
  if (!given.is_absolute()) return Locate(path, out, error);
  out.path = std::string(path);
  out.file = given.lexically_normal();
  out.display = std::string(path);
  return true;
}

}  // namespace platform
