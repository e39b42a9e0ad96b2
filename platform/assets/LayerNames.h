#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Names of the 32 scene-object layers, for scene files that give a layer by name. The
/// names are the physics layer table's, physics/layers.json in the content folder:
///   {"layers": ["Default", "Player", "", ...], "ignore": [...]}
/// (index = layer, "" unnamed; the collision pairs are the physics module's business).
/// Optional: without the file only "Default" (0) is named.
class LayerNames {
 public:
  LayerNames();
  /// Reads the table of the current content folder into `out`. A missing file is the
  /// default table; a broken one fails with the whole message and leaves the default.
  static bool Read(LayerNames& out, std::string& error);

  /// The layer named `name`; nullopt when no layer has that name.
  std::optional<int> Find(std::string_view name) const;

 private:
  std::map<std::string, int, std::less<>> _layers;
};

}  // namespace platform
