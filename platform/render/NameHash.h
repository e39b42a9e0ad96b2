#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

/// The id of a shader property or animator parameter name: a 32-bit FNV-1a hash,
/// never 0 (0 marks "not computed yet" in caches). Stable across runs and machines.
constexpr int NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  if (hash == 0) hash = 1;
  return static_cast<int>(hash);
}

}  // namespace platform
