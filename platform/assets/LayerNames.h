#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

/// The table of the 32 scene-object layers: their names and which pairs collide. It
/// comes from physics/layers.json in the content folder:
///   {"layers": ["Default", "Player", "", ...], "ignore": [["Player", "PegHeadDead"], ...]}
/// (index = layer, "" unnamed, at most 32; "ignore" lists pairs, by name or index, that
/// never collide). It is read once per content folder, through the content root, by the
/// asset database; the scene loader resolves layer names with it and each physics world
/// takes its collision matrix. Without the file only "Default" (0) is named and every
/// pair collides.
class LayerNames {
 public:
  static constexpr int kCount = 32;

  LayerNames();
  /// Reads the table of the current content folder into `out`. A missing file is the
  /// default table; a broken one fails with the whole message and leaves the default.
  static bool Read(LayerNames& out, std::string& error);
  /// Reads a table from a parsed document into `out`; on failure `error` reads
  /// "<source>: <where>: <what>" and `out` is unchanged.
  static bool Parse(const nlohmann::json& document, const std::string& source, LayerNames& out,
                    std::string& error);

  /// The layer named `name`; nullopt when no layer has that name.
  std::optional<int> Find(std::string_view name) const;
  /// The layer's name, or "" for an unnamed layer or an index outside 0..31.
  const std::string& Name(int layer) const;
  /// The layers `layer` collides with, one bit per layer (all for an index outside 0..31).
  std::uint32_t CollisionMask(int layer) const {
    return layer >= 0 && layer < kCount ? _masks[static_cast<std::size_t>(layer)] : 0xffffffffu;
  }
  /// Switches collision between layers `a` and `b` (both within 0..31) off or on, both ways.
  void IgnoreCollision(int a, int b, bool ignore);

 private:
  std::array<std::string, kCount> _names;
  std::array<std::uint32_t, kCount> _masks;
};

}  // namespace platform
