/*
 * Describes the settings asset to reflection; a field added to the class needs its own entry here
 * to be known by name.
 */
#include "framework/core/HarborSettings.h"

PLATFORM_REGISTER_TYPE(HarborSettings, "HarborSettings") {
  type.Base<platform::DataAsset>()
      .Field("gameName", &HarborSettings::gameName)
      .Field("bundleID", &HarborSettings::bundleID)
      .Field("bundleVersion", &HarborSettings::bundleVersion)
      .Field("bundleVersionCode", &HarborSettings::bundleVersionCode)
      .Field("remoteConfigEnvironmentID", &HarborSettings::remoteConfigEnvironmentID);
}
