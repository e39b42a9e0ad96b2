#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

/// The last good configuration document, kept in one file with the environment id it
/// was fetched for, so values of one environment never apply to another. Written to a
/// temporary file and renamed over the old one, so a failed write keeps the old cache.
class RemoteConfigCache {
 public:
  explicit RemoteConfigCache(std::filesystem::path file) : _file(std::move(file)) {}

  /// The cached document of `environmentId`, or nothing. A file that exists but cannot
  /// be read as a cache sets `problem` to a text naming it.
  std::optional<nlohmann::json> Load(const std::string& environmentId, std::string& problem) const;
  /// Replaces the cache. On failure returns false and sets `problem`.
  bool Store(const std::string& environmentId, const nlohmann::json& document,
             std::string& problem) const;

  const std::filesystem::path& file() const { return _file; }

 private:
  std::filesystem::path _file;
};

}  // namespace platform
