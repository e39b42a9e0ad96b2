#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/assets/BuildSettings.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/LayerNames.h"
#include "platform/core/DataAsset.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Engine;

/// A template as loaded from its file: an unborn tree (hooks never run on it) and the
/// ids the file gave its objects and components, which instance overrides target.
struct TemplateData {
  Ref<SceneObject> root;
  std::unordered_map<std::int64_t, ObjectId> ids;
};

/// The loaded data assets and templates of one engine. Each file is read once, on its
/// first request, and shared from then on (cached by its absolute, normalised file
/// name). The database owns what it loaded: data assets until Unload() or the end of
/// the engine, templates as unborn trees until then. A file that fails to load leaves
/// nothing behind; files it needed that loaded fine stay cached.
class AssetDatabase final : public EngineSystem {
 public:
  /// Made by Engine::GetSystem on first use; loads nothing until asked.
  explicit AssetDatabase(Engine& engine);
  ~AssetDatabase() override;
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  /// The database of the current engine, created on first use.
  static AssetDatabase& Current();

  /// The data asset in the file at content path `path`; nullptr, with one error logged
  /// (naming the file and the JSON path of the bad value), when the file is missing
  /// or broken.
  DataAsset* LoadAsset(std::string_view path);
  /// How deep files may need each other (a template naming a template naming ...); a
  /// deeper chain fails to load, naming its first file and the limit.
  static constexpr std::size_t kMostNestedFiles = 64;

  /// The unborn root of the template in the file at `path` (instantiate it with
  /// SceneObject::Instantiate); nullptr, with one error logged, when it cannot load.
  SceneObject* LoadTemplate(std::string_view path);
  /// Typed load: T is SceneObject (a template) or a DataAsset type. A data asset of
  /// another type logs an error and gives nullptr.
  template <class T>
  T* Load(std::string_view path);

  /// Releases a loaded file: a data asset is deleted, a template's unborn tree
  /// destroyed; references to either read empty afterwards, instances made from a
  /// template stay. False when the file is not loaded.
  bool Unload(std::string_view path);
  /// Whether the file at `path` is loaded (and cached) now.
  bool IsLoaded(std::string_view path) const;

  /// The build list of the current content folder, read on first use and again when
  /// the folder changes; a broken build.json logs its error once and reads as empty.
  const BuildSettings& buildSettings();
  /// The layer names of the current content folder (physics/layers.json), read like the build.
  const LayerNames& layers();

  static constexpr PhaseSet kPhases = 0;
  void OnPhase(FramePhase) override {}

  /// For loaders: like LoadAsset / LoadTemplate but logs nothing. On failure `cause`
  /// says why: a reason naming the path, or the whole message of the broken file.
  DataAsset* AcquireAsset(std::string_view path, std::string& cause);
  const TemplateData* AcquireTemplate(std::string_view path, std::string& cause);

 private:
  enum class Kind { Asset, Template };
  struct Entry {
    Kind kind = Kind::Asset;
    std::string path;
    std::unique_ptr<DataAsset> asset;
    TemplateData templateData;
  };
  struct Loading {
    std::string key;
    std::string path;
  };

  Entry* Acquire(Kind kind, std::string_view path, std::string& cause);
  bool ReadAsset(const ContentLocation& location, Entry& entry, std::string& cause);
  bool ReadTemplate(const ContentLocation& location, Entry& entry, std::string& cause);
  void ReleaseEntry(Entry& entry);
  void RefreshSettings();
  static void ReportWrongType(const DataAsset& asset, const reflect::TypeInfo& wanted);

  std::unordered_map<std::string, std::unique_ptr<Entry>> _entries;
  std::vector<Loading> _loading;  // files being read, outermost first
  std::filesystem::path _settingsFolder;
  bool _settingsRead = false;
  BuildSettings _build;
  LayerNames _layers;
};

template <class T>
T* AssetDatabase::Load(std::string_view path) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return LoadTemplate(path);
  } else {
    static_assert(std::is_base_of_v<DataAsset, T>, "Load<T> loads templates and data assets");
    DataAsset* asset = LoadAsset(path);
    if (!asset) return nullptr;
    if (auto* typed = dynamic_cast<T*>(asset)) return typed;
    ReportWrongType(*asset, T::StaticType());
    return nullptr;
  }
}

}  // namespace platform
