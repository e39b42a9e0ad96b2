#pragma once
#include <string>
#include <string_view>

#include "platform/math/Types.h"

namespace platform {

/// Shortcuts to the current engine's physics world (created on first use).
class Physics {
 public:
  static Vec3 gravity();
  static void gravity(const Vec3& value);
  /// Switches collision between two layers off (`ignore`) or on.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// The index of a named layer, or -1.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" when it has none.
  static const std::string& LayerToName(int layer);
  /// Replaces the layer names and matrix with a file's (see PhysicsLayers::LoadFile).
  static bool LoadLayers(const std::string& path);
};

}  // namespace platform
