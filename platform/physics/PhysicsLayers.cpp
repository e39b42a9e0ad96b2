/*
 * Changes the layer table from code or from JSON, with LoadFile reading the whole file and handing
 * it to LoadText.
 */
#include "platform/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

namespace platform {

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Refused here, whereas Collides and CollisionMask wrap an index to its low five bits.
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) {
    Log::Error("IgnoreLayerCollision: layer out of range 0..31: " + std::to_string(a) + ", " +
               std::to_string(b));
    return;
  }
  _table.IgnoreCollision(a, b, ignore);
}

bool PhysicsLayers::LoadFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    Log::Error("Physics layers: cannot open " + path);
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  return LoadText(text.str(), path);
}

bool PhysicsLayers::LoadText(std::string_view text, const std::string& source) {
  std::string problem;
  const std::optional<nlohmann::json> document = reflect::ParseJson(text, problem);
  // Prepared for text that is not JSON, where Parse does not run.
  std::string error = source + ": /: " + problem;
  // Filled apart and moved in on success, so a failed load cannot leave a half-read table.
  LayerNames table;
  if (document && LayerNames::Parse(*document, source, table, error)) {
    _table = std::move(table);
    return true;
  }
  Log::Error("Physics layers: " + error);
  return false;
}

}  // namespace platform
