/*
 * Registers the data asset type and answers destroy requests with a warning, leaving the asset
 * alive.
 */
#include "platform/core/DataAsset.h"

#include "platform/core/Log.h"

namespace platform {

PLATFORM_REGISTER_TYPE(DataAsset, "platform::DataAsset") {
  type.Base<Object>();
}

void DataAsset::RequestDestroy(bool) {
  Log::Warning("Destroy: data assets are released by the asset database: " + name());
}

}  // namespace platform
