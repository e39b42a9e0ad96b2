#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace platform {

/// Where a live object was authored: the content file and the place in it that a tool
/// writes an edited field back to.
struct ObjectOrigin {
  enum class Kind : std::uint8_t {
    /// A scene object entry of a scene or template file.
    SceneObject,
    /// Component `componentIndex` of the scene object entry `entry`.
    Component,
    /// The object or component of id `target` inside the template instance `entry`:
    /// edits become that instance's overrides.
    InstanceMember,
    /// A data asset file (its "fields").
    Asset,
  };
  Kind kind = Kind::SceneObject;
  /// Content path of the file ("scenes/Main.json").
  std::string file;
  /// JSON pointer of the scene object entry ("/objects/3"); empty for assets.
  std::string entry;
  int componentIndex = -1;
  std::int64_t target = 0;
};

/// The origins of the objects built from content, recorded only while a tool asks for
/// them (the player's inspector), so that other runs pay one test per built object.
/// Copies made by instantiation take their original's origin: an edit of a level's peg
/// goes back to the file the peg was authored in. Keyed by stale-proof handles, so an
/// entry of a destroyed object is never found again. Frame thread only.
class ObjectOrigins {
 public:
  /// Starts recording (before the first scene loads); nothing is recorded before.
  static void Enable();
  static bool enabled() { return _enabled; }
  /// Records `origin` for `object`, replacing an earlier one. No-op while disabled.
  static void Record(const Object& object, ObjectOrigin origin);
  /// Gives `copy` the origin of `original`, if it has one. No-op while disabled.
  static void Inherit(const Object& original, const Object& copy);
  /// The origin of `object`; nullptr when it has none (made by code, or recorded
  /// before recording started).
  static const ObjectOrigin* Find(const Object& object);

 private:
  static inline bool _enabled = false;
};

}  // namespace platform
