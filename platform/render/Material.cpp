/*
 * Stores shader properties in one list per value type and finds them by a linear search on the
 * hash of their name. Setters given a name hash it and keep the text too, while setters given an
 * id store only the id. Both ways reach the same entry, and getters fall back to a fixed value
 * when none matches. Keywords are a separate list of unique strings.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace platform {

PLATFORM_REGISTER_TYPE(FloatProperty, "platform::FloatProperty") {
  type.Field("name", &FloatProperty::name).Field("value", &FloatProperty::value);
}
PLATFORM_REGISTER_TYPE(IntProperty, "platform::IntProperty") {
  type.Field("name", &IntProperty::name).Field("value", &IntProperty::value);
}
PLATFORM_REGISTER_TYPE(VectorProperty, "platform::VectorProperty") {
  type.Field("name", &VectorProperty::name).Field("value", &VectorProperty::value);
}
PLATFORM_REGISTER_TYPE(ColorProperty, "platform::ColorProperty") {
  type.Field("name", &ColorProperty::name).Field("value", &ColorProperty::value);
}

// Matrices are not registered, so unlike the other properties they are not part of the authored
// data. The property records register only name and value, which is why an entry filled through
// reflection has its id worked out on first lookup.
PLATFORM_REGISTER_TYPE(Material, "platform::Material") {
  type.Base<DataAsset>()
      .Field("shaderName", &Material::_shaderName, reflect::kAuthored)
      .Field("renderQueue", &Material::_renderQueue, reflect::kAuthored)
      .Field("mainTexture", &Material::_mainTexture, reflect::kAuthored)
      .Field("mainTextureScaleOffset", &Material::_mainTextureScaleOffset, reflect::kAuthored)
      .Field("floats", &Material::_floats, reflect::kAuthored)
      .Field("ints", &Material::_ints, reflect::kAuthored)
      .Field("vectors", &Material::_vectors, reflect::kAuthored)
      .Field("colors", &Material::_colors, reflect::kAuthored)
      .Field("keywords", &Material::_keywords, reflect::kAuthored);
}

namespace {

// The result points into the vector, so it is valid only until the list next grows. The cast gives
// null the same pointer type, const or not, as the loop's return; its list[0] is never evaluated,
// so an empty list is fine.
template <class List>
auto* FindById(List& list, int id) {
  for (auto& entry : list) {
    if (entry.Id() == id) return &entry;
  }
  return static_cast<decltype(&list[0])>(nullptr);
}

// A property set by id alone keeps an empty name; its id is stored directly.
template <class List, class V>
void Store(List& list, int id, std::string_view name, const V& value) {
  if (auto* entry = FindById(list, id)) {
    // An existing entry keeps its name and id and takes only the new value, so ids stay unique
    // within a list.
    entry->value = value;
    return;
  }
  auto& entry = list.emplace_back();
  entry.name = std::string(name);
  entry.value = value;
  // Without this, Id() would hash the empty name and a later lookup by the given id would miss the
  // entry.
  entry.id = id;
}

}  // namespace

// Members are copied one by one, so a new member of Material must be added here or copies will
// lose it. The lists are copied by value, and later changes to either material do not reach the
// other.
std::unique_ptr<Material> Material::CopyOf(const Material& source) {
  auto copy = std::make_unique<Material>(source._shaderName);
  copy->name(source.name() + " (Instance)");
  copy->_renderQueue = source._renderQueue;
  copy->_mainTexture = source._mainTexture;
  copy->_mainTextureScaleOffset = source._mainTextureScaleOffset;
  copy->_floats = source._floats;
  copy->_ints = source._ints;
  copy->_vectors = source._vectors;
  copy->_colors = source._colors;
  copy->_matrices = source._matrices;
  copy->_keywords = source._keywords;
  return copy;
}

// A property counts as present once set, even to zero, which the getters alone cannot tell from a
// missing one. The main texture and keywords are not looked at.
bool Material::HasProperty(int id) const {
  return FindById(_floats, id) || FindById(_ints, id) || FindById(_vectors, id) ||
         FindById(_colors, id) ||
         std::any_of(_matrices.begin(), _matrices.end(),
                     [id](const MatrixProperty& m) { return m.id == id; });
}

void Material::SetFloat(int id, float value) {
  Store(_floats, id, {}, value);
}
void Material::SetFloat(std::string_view name, float value) {
  Store(_floats, NameHash(name), name, value);
}
float Material::GetFloat(int id) const {
  const auto* entry = FindById(_floats, id);
  return entry ? entry->value : 0.0f;
}

// Ints and floats do not mix: after SetInt("x", 1) alone, GetFloat("x") still gives 0.
void Material::SetInt(int id, int value) {
  Store(_ints, id, {}, value);
}
void Material::SetInt(std::string_view name, int value) {
  Store(_ints, NameHash(name), name, value);
}
int Material::GetInt(int id) const {
  const auto* entry = FindById(_ints, id);
  return entry ? entry->value : 0;
}

void Material::SetVector(int id, const Vec4& value) {
  Store(_vectors, id, {}, value);
}
void Material::SetVector(std::string_view name, const Vec4& value) {
  Store(_vectors, NameHash(name), name, value);
}
Vec4 Material::GetVector(int id) const {
  const auto* entry = FindById(_vectors, id);
  return entry ? entry->value : Vec4(0.0f);
}

void Material::SetColor(int id, const Color& value) {
  Store(_colors, id, {}, value);
}
void Material::SetColor(std::string_view name, const Color& value) {
  Store(_colors, NameHash(name), name, value);
}
Color Material::GetColor(int id) const {
  const auto* entry = FindById(_colors, id);
  return entry ? entry->value : Color::clear;
}

// Matrix entries have a plain id and no lazy hash, so they are searched here instead of through
// Store.
void Material::SetMatrix(int id, const Mat4& value) {
  for (auto& entry : _matrices) {
    if (entry.id == id) {
      entry.value = value;
      return;
    }
  }
  _matrices.push_back({id, {}, value});
}
void Material::SetMatrix(std::string_view name, const Mat4& value) {
  SetMatrix(NameHash(name), value);
  // The value is set first so that an entry surely exists to be named. This also names an entry
  // that was earlier created by id alone.
  for (auto& entry : _matrices) {
    if (entry.id == NameHash(name)) entry.name = std::string(name);
  }
}
Mat4 Material::GetMatrix(int id) const {
  for (const auto& entry : _matrices) {
    if (entry.id == id) return entry.value;
  }
  return Mat4(1.0f);
}

void Material::EnableKeyword(std::string_view keyword) {
  // The check keeps each keyword in the list once, in the order of enabling.
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
  // Erasing a keyword that is not in the list does nothing.
  std::erase(_keywords, keyword);
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

}  // namespace platform
