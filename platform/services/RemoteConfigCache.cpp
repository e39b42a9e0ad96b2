/*
 * Keeps one JSON object on disk with two members, the environment id and the document. Load hands
 * the document out only when the stored id equals the one asked for. A missing file or another
 * environment's cache leaves `problem` untouched, while a file that exists but does not have this
 * shape fills it.
 */
#include "platform/services/RemoteConfigCache.h"

#include <system_error>

#include "platform/core/DataFile.h"
#include "platform/reflect/JsonText.h"

namespace platform {

std::optional<nlohmann::json> RemoteConfigCache::Load(const std::string& environmentId,
                                                      std::string& problem) const {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(_file, error))) return std::nullopt;
  std::string cause;
  std::optional<nlohmann::json> cache;
  if (const std::optional<std::string> text = ReadDataFile(_file, cause, _maxBytes)) {
    cache = reflect::ParseJson(*text, cause);
  }
  // Each test guards the next: on this non-const value, indexing something that is not an object
  // can throw, and indexing a missing key would insert a null.
  const bool wellFormed = cache && cache->is_object() && cache->contains("environment") &&
                          (*cache)["environment"].is_string() && cache->contains("document") &&
                          (*cache)["document"].is_object();
  if (!wellFormed) {
    problem = "the cache file " + _file.string() + " is unreadable" +
              (cause.empty() ? "" : " (" + cause + ")");
    return std::nullopt;
  }
  if ((*cache)["environment"].get<std::string>() != environmentId) return std::nullopt;
  return std::move((*cache)["document"]);
}

bool RemoteConfigCache::Store(const std::string& environmentId, const nlohmann::json& document,
                              std::string& problem) const {
  const std::string text =
      nlohmann::json{{"environment", environmentId}, {"document", document}}.dump();
  // The limit covers the wrapper too: with the id "dev" it adds 33 bytes, so under a limit of 1000
  // a document of 967 bytes still fits.
  if (text.size() > _maxBytes) {
    problem = "the document is larger than the " + std::to_string(_maxBytes) +
              " bytes the cache keeps, so it is not cached";
    return false;
  }
  std::string cause;
  if (!WriteDataFile(_file, text, cause)) {
    problem = "the cache file cannot be written: " + cause;
    return false;
  }
  return true;
}

}  // namespace platform
