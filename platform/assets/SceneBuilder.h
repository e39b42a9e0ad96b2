#pragma once
#include <string>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/FileReadContext.h"
#include "platform/core/Object.h"
#include "platform/reflect/TypeInfo.h"

namespace platform {

class AssetDatabase;
class Component;
class SceneObject;
struct TemplateData;

/// Builds the objects of one scene-format file (a scene or a template) unborn, so that
/// no hook runs on them. In this order: every scene object and component is made and
/// every template instance copied; then parents are set; then authored fields and
/// instance overrides are read, so references may point forward in the file. The first
/// problem stops the build: everything built is destroyed at once, silently, and
/// error() holds the one message (file and JSON path of the bad value).
class SceneBuilder {
 public:
  /// The most entries of "objects" a scene or template file may hold (so a level's field
  /// holds at most this many pegs); a longer list fails at "/objects".
  static constexpr std::size_t kMostObjectsPerFile = 250000;

  /// Templates and data assets the file refers to are loaded through `database`.
  explicit SceneBuilder(AssetDatabase& database);
  /// Destroys what the builder still owns (nothing after Release()).
  ~SceneBuilder();
  SceneBuilder(const SceneBuilder&) = delete;
  SceneBuilder& operator=(const SceneBuilder&) = delete;

  /// Builds `document`, the parsed content of `file`. Call once.
  bool Build(const ContentLocation& file, const reflect::Json& document);
  const std::string& error() const { return _error; }

  /// The objects without a parent, in file order (after a successful Build).
  const std::vector<SceneObject*>& roots() const { return _roots; }
  /// The built objects and components by the ids the file gave them.
  const FileIds& ids() const { return _ids; }
  /// Hands the built objects to the caller, who must place or destroy them.
  void Release();

 private:
  struct Entry {
    const reflect::Json* json = nullptr;
    std::string path;
    SceneObject* object = nullptr;
    const TemplateData* templateData = nullptr;  // set for template instances
    std::vector<Component*> components;          // in file order, plain objects only
  };

  bool Fail();
  bool MakeObject(Entry& entry);
  bool MakeComponent(Entry& entry, const reflect::Json& json, const std::string& path);
  bool MakeInstance(Entry& entry);
  bool RegisterId(const reflect::Json& json, const std::string& path, Object& object);
  bool ReadHeader(SceneObject& object, const reflect::Json& json, const std::string& path);
  bool ReadLayer(SceneObject& object, const reflect::Json& value, const std::string& path);
  bool ReadTransform(SceneObject& object, const reflect::Json& value, const std::string& path);
  bool AttachToParent(const Entry& entry);
  bool ReadFields(const Entry& entry);
  bool ReadOverrides(const Entry& entry);
  std::string PlaceOfId(std::int64_t id) const;
  void RecordOrigins(const std::string& file) const;
  void DestroyBuilt();

  AssetDatabase& _database;
  FileIds _ids;
  FileReadContext _context;
  const reflect::Json* _objects = nullptr;
  std::string _display;
  std::string _error;
  std::vector<Entry> _entries;
  std::vector<Ref<SceneObject>> _built;
  std::vector<SceneObject*> _roots;
};

}  // namespace platform
