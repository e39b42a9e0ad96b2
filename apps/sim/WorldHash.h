#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

/// A 64-bit digest of the world's state in the current engine: every live scene object's
/// name, active flag and pose (world position and rotation, local scale) in scene order,
/// the game money and every rank's guid and level. Equal worlds give equal digests on
/// every run of the same build; floats enter by their bit patterns.
std::uint64_t HashWorldState();

/// The digest as 16 lower-case hexadecimal digits (JSON numbers lose 64-bit integers).
std::string HashText(std::uint64_t hash);

/// The world digest once per second of game time since the engine started, for the
/// report: two runs that part ways show where.
class StateHashes {
 public:
  /// Takes a digest for each whole game second passed since the last one. Call after
  /// every frame.
  void AfterFrame();
  /// {"final": digest now, "perSecond": [digest at 1 s, at 2 s, ...]}.
  nlohmann::json ToJson() const;

 private:
  std::vector<std::string> _perSecond;
};

}  // namespace sim
