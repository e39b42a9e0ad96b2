/*
 * Reads build.json into a scene list and a table of named resources, and answers lookups in both.
 * Read() resets the target and marks it broken on failure. Parse() gathers into a local object and
 * moves it out once the whole file is accepted, so a caller sees a complete list or an empty one.
 */
#include "platform/assets/BuildSettings.h"

#include <algorithm>

#include "platform/assets/ContentSchema.h"
#include "platform/assets/JsonFile.h"
#include "platform/reflect/Reflect.h"

namespace platform {

bool BuildSettings::Read(BuildSettings& out, std::string& error) {
  out = BuildSettings();
  if (Parse(out, error)) return true;
  out._broken = true;
  return false;
}

bool BuildSettings::Parse(BuildSettings& out, std::string& error) {
  ContentLocation location;
  if (!ContentRoot::Locate("build.json", location, error)) return false;
  // Set before the steps that can fail, so that a broken or missing build.json can still be named
  // in later messages.
  out._file = location.display;
  std::error_code status;
  if (!std::filesystem::exists(location.file, status)) return true;
  reflect::Json document;
  if (!ReadJsonFile(location, document, error)) return false;

  BuildSettings read;
  read._file = location.display;
  reflect::RecordReadContext context;
  auto fail = [&] {
    error = location.display + ": " + context.error();
    return false;
  };
  if (!CheckObjectKeys(document, {"scenes", "resources"}, "", "the build list", context)) {
    return fail();
  }
  if (document.contains("scenes")) {
    const reflect::Json& list = document["scenes"];
    if (!list.is_array()) {
      reflect::FailKind(context, "/scenes", "a list of scene paths", list);
      return fail();
    }
    // The position in this array is the build index. One bad path fails the whole file, because
    // skipping it would shift the index of each scene after it.
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string path;
      if (!ReadContentPath(list[i], path, "/scenes/" + std::to_string(i), context)) return fail();
      read._scenes.push_back(std::move(path));
    }
  }
  if (document.contains("resources")) {
    const reflect::Json& table = document["resources"];
    if (!table.is_object()) {
      reflect::FailKind(context, "/resources", "an object of names and asset paths", table);
      return fail();
    }
    for (const auto& [name, value] : table.items()) {
      std::string path;
      if (!ReadContentPath(value, path, "/resources/" + name, context)) return fail();
      read._resources.emplace(name, std::move(path));
    }
  }
  out = std::move(read);
  return true;
}

const std::string* BuildSettings::ScenePath(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
  return &_scenes[static_cast<std::size_t>(buildIndex)];
}

// Compares text exactly, so "./scenes/Main.json" is not found where "scenes/Main.json" is listed.
// A path listed twice gives its first index.
int BuildSettings::BuildIndexOf(std::string_view path) const {
  const auto found = std::find(_scenes.begin(), _scenes.end(), path);
  return found == _scenes.end() ? -1 : static_cast<int>(found - _scenes.begin());
}

const std::string* BuildSettings::ResourcePath(std::string_view name) const {
  const auto found = _resources.find(name);
  return found == _resources.end() ? nullptr : &found->second;
}

}  // namespace platform
