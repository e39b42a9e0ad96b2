#include "apps/content/ContentCheck.h"

#include <filesystem>
#include <system_error>

#include "apps/content/ContentFiles.h"
#include "game/gameplay/Peg.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/BuildSettings.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/JsonFile.h"
#include "platform/assets/LayerNames.h"
#include "platform/assets/SceneBuilder.h"
#include "platform/core/Engine.h"

namespace content_tool {
namespace {

// A peg without a money pickup pays without showing it: it loads and plays, but is incomplete.
void NamePegsWithoutPickup(const std::string& file, const platform::SceneObject& root,
                           CheckReport& report) {
  std::vector<Game::Peg*> pegs;
  root.GetComponentsInChildren(pegs, true);
  for (const Game::Peg* peg : pegs) {
    if (!peg->moneyPrefab) {
      report.warnings.push_back(file + ": warning: peg " + peg->sceneObject()->name() +
                                ": no money pickup template (moneyPrefab); its payouts show "
                                "no pickup");
    }
  }
}

bool CheckScene(const std::string& path, std::string& error, CheckReport& report) {
  platform::ContentLocation location;
  if (!platform::ContentRoot::Locate(path, location, error)) return false;
  platform::reflect::Json document;
  if (!platform::ReadJsonFile(location, document, error)) return false;
  // Built unborn and destroyed with the builder: no hook runs.
  platform::SceneBuilder builder(platform::AssetDatabase::Current());
  if (!builder.Build(location, document)) {
    error = builder.error();
    return false;
  }
  for (const platform::SceneObject* root : builder.roots()) {
    NamePegsWithoutPickup(location.display, *root, report);
  }
  return true;
}

/// The build list's entries name files that load: a scene that is missing, or a resource
/// that is not a data asset, fails the game at run time. Returns the errors found.
std::vector<std::string> CheckBuildList(const platform::BuildSettings& build) {
  std::vector<std::string> errors;
  const std::string place = "content/" + build.file() + ": ";
  for (int index = 0; index < build.sceneCount(); ++index) {
    const std::string& path = *build.ScenePath(index);
    platform::ContentLocation location;
    std::string cause;
    std::error_code status;
    if (!platform::ContentRoot::Locate(path, location, cause)) {
      errors.push_back(place + "/scenes/" + std::to_string(index) + ": " + cause);
    } else if (!std::filesystem::is_regular_file(location.file, status)) {
      errors.push_back(place + "/scenes/" + std::to_string(index) + ": no scene file " + path);
    }
  }
  for (const auto& [name, path] : build.resources()) {
    platform::AssetDatabase database(platform::Engine::Current());
    std::string cause;
    if (!database.AcquireAsset(path, cause)) {
      errors.push_back(place + "/resources/" + name + ": " + cause);
    }
  }
  return errors;
}

}  // namespace

CheckReport CheckContent() {
  CheckReport report;
  auto note = [&](bool ok, const std::string& error) {
    ++report.filesChecked;
    if (!ok) report.errors.push_back(error);
  };
  std::string error;
  platform::BuildSettings build;
  note(platform::BuildSettings::Read(build, error), error);
  for (const std::string& problem : CheckBuildList(build)) report.errors.push_back(problem);
  platform::LayerNames layers;
  note(platform::LayerNames::Read(layers, error), error);

  for (const std::string& path : JsonFilesBelow("scenes")) {
    note(CheckScene(path, error, report), error);
  }
  // A database per file: each file is read by itself, so a broken file it depends on
  // is reported for that file, and by every file that needs it.
  for (const std::string& path : JsonFilesBelow("templates")) {
    platform::AssetDatabase database(platform::Engine::Current());
    const platform::TemplateData* loaded = database.AcquireTemplate(path, error);
    note(loaded != nullptr, error);
    if (loaded && loaded->root) NamePegsWithoutPickup("content/" + path, *loaded->root, report);
  }
  for (const std::string& path : JsonFilesBelow("assets")) {
    platform::AssetDatabase database(platform::Engine::Current());
    note(database.AcquireAsset(path, error) != nullptr, error);
  }
  return report;
}

}  // namespace content_tool
