#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

/// The last good configuration document, kept in one file with the environment id it
/// was fetched for, so values of one environment never apply to another. Written to a
/// partial file and renamed over the old one, so a failed write keeps the old cache; a
/// link at the file is neither followed nor read. The file holds at most `maxBytes`.
class RemoteConfigCache {
 public:
  RemoteConfigCache(std::filesystem::path file, std::size_t maxBytes)
      : _file(std::move(file)), _maxBytes(maxBytes) {}

  /// The cached document of `environmentId`, or nothing. A file that exists but cannot
  /// be read as a cache sets `problem` to a text naming it.
  std::optional<nlohmann::json> Load(const std::string& environmentId, std::string& problem) const;
  /// Replaces the cache; a document too large for it is refused. On failure returns
  /// false and sets `problem`.
  bool Store(const std::string& environmentId, const nlohmann::json& document,
             std::string& problem) const;

  const std::filesystem::path& file() const { return _file; }

 private:
  std::filesystem::path _file;
  std::size_t _maxBytes;
};

}  // namespace platform
