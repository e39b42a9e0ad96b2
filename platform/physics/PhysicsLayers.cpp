#include "platform/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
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
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  std::string error = source + ": /: not valid JSON";
  LayerNames table;
  if (!document.is_discarded() && LayerNames::Parse(document, source, table, error)) {
    _table = std::move(table);
    return true;
  }
  Log::Error("Physics layers: " + error);
  return false;
}

}  // namespace platform
