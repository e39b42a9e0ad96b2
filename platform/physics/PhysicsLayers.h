#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/LayerNames.h"

namespace platform {

/// The 32 named layers of scene objects and which pairs of them collide. One table per
/// physics world; bodies, triggers and ropes all follow it. A world starts from the
/// content folder's table (LayerNames); code may change its copy. By default every
/// layer is unnamed except 0 ("Default") and every pair collides.
class PhysicsLayers {
 public:
  static constexpr int kCount = LayerNames::kCount;

  /// The layer's name, or "" for an unnamed layer or an index outside 0..31.
  const std::string& LayerToName(int layer) const { return _table.Name(layer); }
  /// The index of the named layer, or -1 when no layer has that name.
  int NameToLayer(std::string_view name) const { return _table.Find(name).value_or(-1); }
  /// Whether objects on layers `a` and `b` collide (symmetric).
  bool Collides(int a, int b) const {
    return (CollisionMask(a) >> (static_cast<unsigned>(b) & 31u)) & 1u;
  }
  /// The layers layer `layer` collides with, one bit per layer.
  std::uint32_t CollisionMask(int layer) const {
    return _table.CollisionMask(static_cast<int>(static_cast<unsigned>(layer) & 31u));
  }
  /// Switches collision between two layers off (`ignore`) or on, both ways.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  /// Replaces names and matrix with `table`'s.
  void Assign(const LayerNames& table) { _table = table; }
  /// Replaces names and matrix with the file's. A missing or broken file logs an error
  /// naming the file and the faulty entry and leaves the table as it was. Returns success.
  bool LoadFile(const std::string& path);
  /// As LoadFile, from JSON text; `source` names the text in error messages.
  bool LoadText(std::string_view text, const std::string& source);

 private:
  LayerNames _table;
};

}  // namespace platform
