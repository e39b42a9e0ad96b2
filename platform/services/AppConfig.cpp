/*
 * Serves configuration values by key from one JSON object. HasKey, GetValue and the getters look a
 * key up through Find; the typed getters also check the JSON type, so an absent key and a wrong
 * type both give the caller's fallback. Replace keeps the document an object, which lookup by key
 * relies on.
 */
#include "platform/services/AppConfig.h"

#include <limits>

namespace platform {

// The pointer aims into _document, so Replace ends its life; callers copy out of it before
// returning.
const AppConfig::Json* AppConfig::Find(std::string_view key) const {
  auto found = _document.find(std::string(key));
  return found == _document.end() ? nullptr : &*found;
}

bool AppConfig::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

float AppConfig::GetFloat(std::string_view key, float fallback) const {
  const Json* value = Find(key);
  return value && value->is_number() ? value->get<float>() : fallback;
}

int AppConfig::GetInt(std::string_view key, int fallback) const {
  const Json* value = Find(key);
  if (!value) return fallback;
  // Must come before the signed test, which also accepts unsigned numbers: 18446744073709551615
  // read as int64 would become -1 and pass the range check, while here it exceeds 2147483647 and
  // gives the fallback.
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
               ? static_cast<int>(number)
               : fallback;
  }
  if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
               ? static_cast<int>(number)
               : fallback;
  }
  // Floating-point numbers end here, so 3.0 gives the fallback although its value is whole.
  return fallback;
}

std::string AppConfig::GetString(std::string_view key, std::string_view fallback) const {
  const Json* value = Find(key);
  return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

bool AppConfig::GetBool(std::string_view key, bool fallback) const {
  const Json* value = Find(key);
  return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string AppConfig::GetJson(std::string_view key, std::string_view fallback) const {
  const Json* value = Find(key);
  if (!value) return std::string(fallback);
  // dump would quote and escape a text value.
  return value->is_string() ? value->get<std::string>() : value->dump();
}

std::vector<std::string> AppConfig::GetKeys() const {
  std::vector<std::string> keys;
  keys.reserve(_document.size());
  // The document's object type keeps its members sorted by key.
  for (const auto& [key, value] : _document.items()) keys.push_back(key);
  return keys;
}

std::optional<AppConfig::Json> AppConfig::GetValue(std::string_view key) const {
  const Json* value = Find(key);
  if (!value) return std::nullopt;
  return *value;
}

void AppConfig::Replace(Json document) {
  _document = document.is_object() ? std::move(document) : Json::object();
}

}  // namespace platform
