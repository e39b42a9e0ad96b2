#pragma once
#include <string_view>

#include "platform/core/DataAsset.h"

namespace platform {

/// Named resources: the data assets listed by name in the resource table of the build
/// list (content/build.json), loaded through the current engine's asset database on
/// first use and shared from then on.
class Resources {
 public:
  /// The resource called `name`; nullptr once the failure is logged: a name the table
  /// does not hold, or the error of its file (missing or broken) or of the build list.
  static DataAsset* Load(std::string_view name);
  /// Typed: a resource of another type logs an error and gives nullptr.
  template <class T>
  static T* Load(std::string_view name) {
    DataAsset* asset = Load(name);
    if (!asset) return nullptr;
    if (auto* typed = dynamic_cast<T*>(asset)) return typed;
    ReportWrongType(name, *asset, T::StaticType());
    return nullptr;
  }

 private:
  static void ReportWrongType(std::string_view name, const DataAsset& asset,
                              const reflect::TypeInfo& wanted);
};

}  // namespace platform
