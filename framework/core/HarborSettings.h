#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/reflect/Reflect.h"

/// The framework's own settings, a named resource called "HarborSettings". Only the
/// remote-configuration environment id is read at run time; the rest describes the build.
class HarborSettings final : public platform::DataAsset {
  PLATFORM_OBJECT(HarborSettings)
 public:
  std::string gameName;
  std::string bundleID;
  std::string bundleVersion = "0.0.01";
  int bundleVersionCode = 0;
  std::string remoteConfigEnvironmentID;
};
