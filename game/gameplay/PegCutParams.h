#pragma once
#include <optional>
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// The cut thresholds shared by every peg that names this asset. The remote settings
/// overwrite it in place at each peg's start, so one remote value retunes all of them.
/// A negative threshold switches its check off.
class PegCutParams final : public platform::DataAsset {
  PLATFORM_OBJECT(PegCutParams)
 public:
  std::string guid;
  /// Degrees of head tilt above which a head is cut while the rope is tensed.
  float cutAngleTensed = 15;
  /// The same while the rope is released.
  float cutAngleReleased = 30;
  /// Stem spin in radians per second above which a head is cut while tensed.
  float pegAngularSpeedThresholdTensed = 13;
  /// The same while released.
  float pegAngularSpeedThresholdReleased = 15;

  /// Overwrites the fields named by members of `json` (a JSON object as text); other
  /// members are ignored. A member of the wrong kind, or text that is not a JSON object,
  /// leaves that field (or every field) as it was, with one warning naming `source` and
  /// the members. The document last applied is not applied (nor reported) again.
  void Overwrite(const std::string& json, const std::string& source);

 private:
  std::optional<std::string> _appliedDocument;
};

}  // namespace Game
