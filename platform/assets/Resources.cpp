/*
 * Maps a name to a path through the build settings of the current asset database and lets that
 * same database load the asset, so the result follows whichever database is current at the call.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"

namespace platform {

DataAsset* Resources::Load(std::string_view name) {
  AssetDatabase& database = AssetDatabase::Current();
  const BuildSettings& build = database.buildSettings();
  if (const std::string* path = build.ResourcePath(name)) return database.LoadAsset(*path);
  // A build list that could not be read was reported then.
  if (!build.broken()) {
    Log::Error("Resources.Load: " + build.file() + " lists no resource named \"" +
               std::string(name) + "\"");
  }
  return nullptr;
}

// Called by the typed Load when the asset has loaded but its cast to the wanted type failed.
void Resources::ReportWrongType(std::string_view name, const DataAsset& asset,
                                const reflect::TypeInfo& wanted) {
  Log::Error("Resources.Load: the resource " + std::string(name) + " is a " +
             asset.Type().qualifiedName + ", not a " + wanted.qualifiedName);
}

}  // namespace platform
