#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The 32 named layers of scene objects and which pairs of them collide. One table per
/// physics world; bodies, triggers and ropes all follow it. By default every layer is
/// unnamed except 0 ("Default") and every pair collides.
class PhysicsLayers {
 public:
  static constexpr int kCount = 32;
  static constexpr std::string_view kDefaultFileName = "physics/layers.json";

  PhysicsLayers();

  /// The layer's name, or "" for an unnamed layer or an index outside 0..31.
  const std::string& LayerToName(int layer) const;
  /// The index of the named layer, or -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  /// Whether objects on layers `a` and `b` collide (symmetric).
  bool Collides(int a, int b) const {
    return (_masks[static_cast<unsigned>(a) & 31u] >> (static_cast<unsigned>(b) & 31u)) & 1u;
  }
  /// The layers layer `layer` collides with, one bit per layer.
  std::uint32_t CollisionMask(int layer) const {
    return _masks[static_cast<unsigned>(layer) & 31u];
  }
  /// Switches collision between two layers off (`ignore`) or on, both ways.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  /// Replaces names and matrix with the file's. A missing or broken file logs an error
  /// naming the file and the faulty entry and leaves the table as it was. Returns success.
  bool LoadFile(const std::string& path);
  /// As LoadFile, from JSON text; `source` names the text in error messages.
  bool LoadText(std::string_view text, const std::string& source);

 private:
  std::array<std::string, kCount> _names;
  std::array<std::uint32_t, kCount> _masks;
};

}  // namespace platform
