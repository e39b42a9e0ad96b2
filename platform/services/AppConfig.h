#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

/// The application configuration the remote configuration service holds: one JSON object
/// whose members are the keys. Typed reads are strict: a value is read as the asked type
/// only when its JSON type is that type (any number for float, a whole number within range
/// for int, a boolean for bool, a text for text); otherwise the caller's fallback is
/// returned. Frame thread only; the service replaces the document when a fetch completes.
class AppConfig {
 public:
  using Json = nlohmann::json;

  bool HasKey(std::string_view key) const;
  float GetFloat(std::string_view key, float fallback) const;
  int GetInt(std::string_view key, int fallback) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  /// The value as JSON text: a text value is returned as it is (documents may carry JSON
  /// as text), any other value serialised. `fallback` when the key is absent.
  std::string GetJson(std::string_view key, std::string_view fallback) const;
  /// Every key, in ascending byte order (stable across runs and fetches).
  std::vector<std::string> GetKeys() const;
  /// The value's JSON form; nothing when the key is absent.
  std::optional<Json> GetValue(std::string_view key) const;

  /// The whole document (an object; empty until a fetch or the cache fills it).
  const Json& document() const { return _document; }
  /// Replaces the document; called by the service with a JSON object.
  void Replace(Json document);

 private:
  const Json* Find(std::string_view key) const;
  Json _document = Json::object();
};

}  // namespace platform
