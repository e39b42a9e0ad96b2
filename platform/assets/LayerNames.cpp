#include "platform/assets/LayerNames.h"

#include "platform/assets/ContentSchema.h"
#include "platform/assets/JsonFile.h"
#include "platform/reflect/Reflect.h"

namespace platform {

LayerNames::LayerNames() {
  _layers.emplace("Default", 0);
}

bool LayerNames::Read(LayerNames& out, std::string& error) {
  out = LayerNames();
  ContentLocation location;
  if (!ContentRoot::Locate("physics/layers.json", location, error)) return false;
  std::error_code status;
  if (!std::filesystem::exists(location.file, status)) return true;
  reflect::Json document;
  if (!ReadJsonFile(location, document, error)) return false;

  reflect::RecordReadContext context;
  auto fail = [&] {
    error = location.display + ": " + context.error();
    return false;
  };
  if (!CheckObjectKeys(document, {"layers", "ignore"}, "", "the layer table", context)) {
    return fail();
  }
  if (!document.contains("layers")) return true;
  const reflect::Json& names = document["layers"];
  if (!names.is_array() || names.size() > 32) {
    reflect::FailKind(context, "/layers", "a list of at most 32 layer names", names);
    return fail();
  }
  LayerNames read;
  read._layers.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name;
    if (!ReadText(names[i], name, "/layers/" + std::to_string(i), context)) return fail();
    if (!name.empty()) read._layers.emplace(std::move(name), static_cast<int>(i));
  }
  out = std::move(read);
  return true;
}

std::optional<int> LayerNames::Find(std::string_view name) const {
  const auto found = _layers.find(name);
  if (found == _layers.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform
