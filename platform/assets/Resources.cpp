#include "platform/assets/Resources.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"

namespace platform {

DataAsset* Resources::Load(std::string_view name) {
  AssetDatabase& database = AssetDatabase::Current();
  const std::string* path = database.buildSettings().ResourcePath(name);
  return path ? database.LoadAsset(*path) : nullptr;
}

void Resources::ReportWrongType(std::string_view name, const DataAsset& asset,
                                const reflect::TypeInfo& wanted) {
  Log::Error("Resources.Load: the resource " + std::string(name) + " is a " +
             asset.Type().qualifiedName + ", not a " + wanted.qualifiedName);
}

}  // namespace platform
