/*
 * Gives the service tests the shared folder and byte helpers under one namespace, and parses
 * JSON-lines files: a missing file yields an empty list, while a blank or malformed line throws.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace servicestest {

using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;

/// Each line of a JSON-lines file, parsed.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace servicestest
