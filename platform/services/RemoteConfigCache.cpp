#include "platform/services/RemoteConfigCache.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

std::optional<nlohmann::json> RemoteConfigCache::Load(const std::string& environmentId,
                                                      std::string& problem) const {
  std::error_code error;
  if (!std::filesystem::exists(_file, error)) return std::nullopt;
  std::ifstream in(_file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const nlohmann::json cache = nlohmann::json::parse(text, nullptr, false);
  const bool wellFormed = cache.is_object() && cache.contains("environment") &&
                          cache["environment"].is_string() && cache.contains("document") &&
                          cache["document"].is_object();
  if (!in || !wellFormed) {
    problem = "the cache file " + _file.string() + " is unreadable";
    return std::nullopt;
  }
  if (cache["environment"].get<std::string>() != environmentId) return std::nullopt;
  return cache["document"];
}

bool RemoteConfigCache::Store(const std::string& environmentId, const nlohmann::json& document,
                              std::string& problem) const {
  const nlohmann::json cache{{"environment", environmentId}, {"document", document}};
  std::filesystem::path temporary = _file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << cache.dump();
    out.flush();
    if (!out) {
      problem = "the cache file " + temporary.string() + " cannot be written";
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, _file, error);
  if (error) {
    problem = "the cache file " + _file.string() + " cannot be replaced (" + error.message() + ")";
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace platform
