/*
 * Turns the layer table into names and a matrix of collision masks. Read locates and loads the
 * file and passes the document to Parse, which fills a scratch table and assigns it to the output
 * as its last step. Names are read before the ignore pairs, because ReadLayer looks the pairs up
 * among them.
 */
#include "platform/assets/LayerNames.h"

#include "platform/assets/ContentRoot.h"
#include "platform/assets/JsonFile.h"
#include "platform/reflect/Reflect.h"

namespace platform {
namespace {

// Name returns a reference, so its answer for an index out of range needs a string that outlives
// the call.
const std::string kNoName;

// A layer named in the file by name or by index; -1 when it names none.
int ReadLayer(const nlohmann::json& value,
              const std::array<std::string, LayerNames::kCount>& names) {
  if (value.is_number_integer()) {
    const int index = value.get<int>();
    return index >= 0 && index < LayerNames::kCount ? index : -1;
  }
  if (value.is_string()) {
    const auto name = value.get<std::string>();
    for (int i = 0; i < LayerNames::kCount; ++i) {
      // Unnamed layers hold an empty string; without the emptiness test, "" would match the first
      // of them.
      if (!name.empty() && names[i] == name) return i;
    }
  }
  return -1;
}

}  // namespace

LayerNames::LayerNames() {
  _names[0] = "Default";
  // All bits set: a layer starts out colliding with all 32, itself included.
  _masks.fill(0xffffffffu);
}

bool LayerNames::Read(LayerNames& out, std::string& error) {
  out = LayerNames();
  ContentLocation location;
  if (!ContentRoot::Locate("physics/layers.json", location, error)) return false;
  std::error_code status;
  if (!std::filesystem::exists(location.file, status)) return true;
  reflect::Json document;
  if (!ReadJsonFile(location, document, error)) return false;
  return Parse(document, location.display, out, error);
}

bool LayerNames::Parse(const nlohmann::json& document, const std::string& source, LayerNames& out,
                       std::string& error) {
  auto fail = [&](const std::string& where, const std::string& what) {
    error = source + ": " + where + ": " + what;
    return false;
  };
  if (!document.is_object()) return fail("/", "expected an object");
  for (const auto& [key, value] : document.items()) {
    if (key != "layers" && key != "ignore") return fail("/" + key, "not a key of the layer table");
  }
  LayerNames read;
  const auto layers = document.find("layers");
  if (layers == document.end() || !layers->is_array()) return fail("/layers", "expected a list");
  if (layers->size() > static_cast<std::size_t>(kCount)) {
    return fail("/layers", "more than 32 layers");
  }
  // The constructor named layer 0 "Default", but the file's list replaces that: with an empty
  // list, layer 0 ends up unnamed.
  read._names[0].clear();
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const auto& name = (*layers)[i];
    const std::string where = "/layers/" + std::to_string(i);
    if (!name.is_string()) return fail(where, "expected a text");
    read._names[i] = name.get<std::string>();
    // Several layers may be unnamed, so empty names skip the duplicate check.
    if (read._names[i].empty()) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (read._names[j] == read._names[i]) {
        return fail(where, "duplicate layer name \"" + read._names[i] + "\"");
      }
    }
  }
  if (const auto ignore = document.find("ignore"); ignore != document.end()) {
    if (!ignore->is_array()) return fail("/ignore", "expected a list of pairs");
    for (std::size_t i = 0; i < ignore->size(); ++i) {
      const auto& pair = (*ignore)[i];
      const std::string where = "/ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2) return fail(where, "expected a pair of layers");
      const int a = ReadLayer(pair[0], read._names);
      const int b = ReadLayer(pair[1], read._names);
      if (a < 0) return fail(where + "/0", "unknown layer " + pair[0].dump());
      if (b < 0) return fail(where + "/1", "unknown layer " + pair[1].dump());
      // Both indexes are known to be within 0..31 here, as IgnoreCollision needs. A pair that
      // names one layer twice stops that layer from colliding with itself.
      read.IgnoreCollision(a, b, true);
    }
  }
  out = std::move(read);
  return true;
}

std::optional<int> LayerNames::Find(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kCount; ++i) {
    if (_names[i] == name) return i;
  }
  return std::nullopt;
}

const std::string& LayerNames::Name(int layer) const {
  return layer >= 0 && layer < kCount ? _names[layer] : kNoName;
}

// Changes both masks so that either layer gives the same answer: for 3 and 8, bit 8 changes in
// mask 3 and bit 3 in mask 8. The range is not checked here.
void LayerNames::IgnoreCollision(int a, int b, bool ignore) {
  if (ignore) {
    _masks[a] &= ~(1u << b);
    _masks[b] &= ~(1u << a);
  } else {
    _masks[a] |= 1u << b;
    _masks[b] |= 1u << a;
  }
}

}  // namespace platform
