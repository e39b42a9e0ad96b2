#include "platform/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

namespace platform {
namespace {

const std::string kNoName;

// A layer named in the file by name or by index.
int ReadLayer(const nlohmann::json& value,
              const std::array<std::string, PhysicsLayers::kCount>& names) {
  if (value.is_number_integer()) {
    const int index = value.get<int>();
    return index >= 0 && index < PhysicsLayers::kCount ? index : -1;
  }
  if (value.is_string()) {
    const auto name = value.get<std::string>();
    for (int i = 0; i < PhysicsLayers::kCount; ++i) {
      if (!name.empty() && names[i] == name) return i;
    }
  }
  return -1;
}

}  // namespace

PhysicsLayers::PhysicsLayers() {
  _names[0] = "Default";
  _masks.fill(0xffffffffu);
}

const std::string& PhysicsLayers::LayerToName(int layer) const {
  return layer >= 0 && layer < kCount ? _names[layer] : kNoName;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (_names[i] == name) return i;
  }
  return -1;
}

void PhysicsLayers::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) {
    Log::Error("IgnoreLayerCollision: layer out of range 0..31: " + std::to_string(a) + ", " +
               std::to_string(b));
    return;
  }
  if (ignore) {
    _masks[a] &= ~(1u << b);
    _masks[b] &= ~(1u << a);
  } else {
    _masks[a] |= 1u << b;
    _masks[b] |= 1u << a;
  }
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

// The file: {"layers": ["Default", "Player", ...] (index = position, "" unnamed, at
// most 32), "ignore": [["Player", "PegHeadDead"], ...] (pairs that never collide)}.
bool PhysicsLayers::LoadText(std::string_view text, const std::string& source) {
  auto fail = [&](const std::string& where, const std::string& what) {
    Log::Error("Physics layers: " + source + ": " + where + ": " + what);
    return false;
  };
  std::string problem;
  const std::optional<nlohmann::json> parsed = reflect::ParseJson(text, problem);
  if (!parsed) return fail("/", problem);
  const nlohmann::json& root = *parsed;
  if (!root.is_object()) return fail("/", "expected an object");

  std::array<std::string, kCount> names;
  std::array<std::uint32_t, kCount> masks;
  masks.fill(0xffffffffu);
  const auto layers = root.find("layers");
  if (layers == root.end() || !layers->is_array()) return fail("/layers", "expected a list");
  if (layers->size() > static_cast<std::size_t>(kCount)) {
    return fail("/layers", "more than 32 layers");
  }
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const auto& name = (*layers)[i];
    const std::string where = "/layers/" + std::to_string(i);
    if (!name.is_string()) return fail(where, "expected a text");
    names[i] = name.get<std::string>();
    if (names[i].empty()) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (names[j] == names[i]) return fail(where, "duplicate layer name \"" + names[i] + "\"");
    }
  }
  if (const auto ignore = root.find("ignore"); ignore != root.end()) {
    if (!ignore->is_array()) return fail("/ignore", "expected a list of pairs");
    for (std::size_t i = 0; i < ignore->size(); ++i) {
      const auto& pair = (*ignore)[i];
      const std::string where = "/ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2) return fail(where, "expected a pair of layers");
      const int a = ReadLayer(pair[0], names);
      const int b = ReadLayer(pair[1], names);
      if (a < 0) return fail(where + "/0", "unknown layer " + pair[0].dump());
      if (b < 0) return fail(where + "/1", "unknown layer " + pair[1].dump());
      masks[a] &= ~(1u << b);
      masks[b] &= ~(1u << a);
    }
  }
  _names = names;
  _masks = masks;
  return true;
}

}  // namespace platform
