#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The build list, read from build.json in the content folder:
///   {"scenes": ["scenes/Boot.json", ...], "resources": {"HarborSettings": "assets/...", ...}}
/// Scene files in build-index order, and the named resources (data assets looked up by
/// name at run time). Paths are kept in canonical form.
class BuildSettings {
 public:
  /// Reads build.json of the current content folder into `out`. A missing file is an
  /// empty build; a broken one fails with the whole message in `error` (file and JSON
  /// path of the bad value) and leaves `out` empty and broken().
  static bool Read(BuildSettings& out, std::string& error);

  /// Whether build.json could not be read (its error was reported when it was read), so
  /// that lookups in the empty list need not report again.
  bool broken() const { return _broken; }
  /// How messages name build.json ("content/build.json").
  const std::string& file() const { return _file; }

  /// Scene content paths in build-index order.
  const std::vector<std::string>& scenes() const { return _scenes; }
  int sceneCount() const { return static_cast<int>(_scenes.size()); }
  /// The content path of scene `buildIndex`; nullptr when out of range.
  const std::string* ScenePath(int buildIndex) const;
  /// The build index of a canonical scene path; -1 when the list does not hold it.
  int BuildIndexOf(std::string_view path) const;
  /// Every named resource and its content path, by name.
  const std::map<std::string, std::string, std::less<>>& resources() const { return _resources; }
  /// The content path of the resource named `name`; nullptr when there is none.
  const std::string* ResourcePath(std::string_view name) const;

 private:
  static bool Parse(BuildSettings& out, std::string& error);

  std::vector<std::string> _scenes;
  std::map<std::string, std::string, std::less<>> _resources;
  bool _broken = false;
  std::string _file = "build.json";
};

}  // namespace platform
