#pragma once
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// Base of typed records authored as files (settings, level data, peg kinds). Shared
/// by every component that references it; owned by the asset database, which loads
/// each file once.
class DataAsset : public Object {
  PLATFORM_OBJECT(DataAsset)
 public:
  /// The content path the asset was loaded from (empty for assets made by code).
  const std::string& path() const { return _path; }

 protected:
  void RequestDestroy(bool immediate) override;

 private:
  friend class AssetDatabase;
  std::string _path;
};

}  // namespace platform
