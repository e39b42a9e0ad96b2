/*
 * Loads data assets and templates from content files on request and keeps one cache entry per
 * file. Loads go through Acquire(), which resolves the path, answers from the cache or refuses
 * cycles and overlong chains, and otherwise has ReadAsset() or ReadTemplate() fill a new entry.
 * Reading one file can lead back into Acquire() for the files it needs, so `_loading` records the
 * chain in progress. An entry joins `_entries` only after its read succeeded. The build list and
 * layer names are held apart from this, for one content folder at a time.
 */
#include "platform/assets/AssetDatabase.h"

#include <algorithm>

#include "platform/assets/ContentSchema.h"
#include "platform/assets/FileReadContext.h"
#include "platform/assets/JsonFile.h"
#include "platform/assets/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

AssetDatabase::AssetDatabase(Engine&) {}

AssetDatabase::~AssetDatabase() {
  for (auto& [key, entry] : _entries) ReleaseEntry(*entry);
}

AssetDatabase& AssetDatabase::Current() {
  return Engine::Current().GetSystem<AssetDatabase>();
}

DataAsset* AssetDatabase::LoadAsset(std::string_view path) {
  std::string cause;
  DataAsset* asset = AcquireAsset(path, cause);
  if (!asset) Log::Error(cause);
  return asset;
}

SceneObject* AssetDatabase::LoadTemplate(std::string_view path) {
  std::string cause;
  const TemplateData* data = AcquireTemplate(path, cause);
  if (!data) Log::Error(cause);
  return data ? data->root.Get() : nullptr;
}

DataAsset* AssetDatabase::AcquireAsset(std::string_view path, std::string& cause) {
  Entry* entry = Acquire(Kind::Asset, path, cause);
  return entry ? entry->asset.get() : nullptr;
}

const TemplateData* AssetDatabase::AcquireTemplate(std::string_view path, std::string& cause) {
  Entry* entry = Acquire(Kind::Template, path, cause);
  return entry ? &entry->templateData : nullptr;
}

AssetDatabase::Entry* AssetDatabase::Acquire(Kind kind, std::string_view path, std::string& cause) {
  ContentLocation location;
  if (!ContentRoot::Locate(path, location, cause)) return nullptr;
  // The key is the absolute file, so different spellings of one content path share an entry, while
  // the same path under another content folder gets its own.
  const std::string key = location.file.string();
  const char* wanted = kind == Kind::Asset ? "a data asset" : "a template";

  if (auto found = _entries.find(key); found != _entries.end()) {
    Entry& entry = *found->second;
    // The key says nothing of the kind, so one file cannot be held as both; a request for the
    // other kind fails and leaves the cached entry as it is.
    if (entry.kind != kind) {
      cause = location.path + " is loaded as " +
              (entry.kind == Kind::Asset ? "a data asset" : "a template") + ", not as " + wanted;
      return nullptr;
    }
    // A template destroyed by hand is read again rather than handed out dead.
    if (kind == Kind::Asset || entry.templateData.root) return &entry;
    _entries.erase(found);
  }

  // A file still being read is not in `_entries` yet, so meeting its key here means it needs
  // itself. If a.json needs b.json and b.json needs a.json, the message begins "a.json -> b.json
  // -> a.json". It starts at the repeated file, leaving out outer files that merely led to the
  // cycle.
  const auto loading = std::find_if(_loading.begin(), _loading.end(),
                                    [&](const Loading& file) { return file.key == key; });
  if (loading != _loading.end()) {
    cause.clear();
    for (auto it = loading; it != _loading.end(); ++it) cause += it->path + " -> ";
    cause += location.path + " form a cycle of files that need each other";
    return nullptr;
  }

  // Each nested file is read a level deeper on the stack: a long chain would overflow it.
  if (_loading.size() >= kMostNestedFiles) {
    // The check runs before the new file is pushed: 64 files may be open at once, and the 65th is
    // refused.
    cause = _loading.front().path + " needs files nested more than " +
            std::to_string(kMostNestedFiles) + " deep (at " + location.path + ")";
    return nullptr;
  }
  auto entry = std::make_unique<Entry>();
  entry->kind = kind;
  entry->path = location.path;
  _loading.push_back({key, location.path});
  const bool read = kind == Kind::Asset ? ReadAsset(location, *entry, cause)
                                        : ReadTemplate(location, *entry, cause);
  // Popped whether or not the read worked; a key left behind would make the next request for this
  // file look like a cycle.
  _loading.pop_back();
  if (!read) return nullptr;
  // Taken before the move empties `entry`. The map holds entries by unique_ptr, so this address
  // stays valid when later loads rehash it.
  Entry& stored = *entry;
  _entries[key] = std::move(entry);
  return &stored;
}

bool AssetDatabase::ReadAsset(const ContentLocation& location, Entry& entry, std::string& cause) {
  reflect::Json document;
  if (!ReadJsonFile(location, document, cause)) return false;
  FileReadContext context(*this, nullptr);
  // Each check below records its problem in `context`; this turns it into the message for the
  // caller, with the file's display name.
  auto fail = [&] {
    cause = context.Message(location.display);
    return false;
  };
  if (!CheckObjectKeys(document, {kSchemaKey, "type", "name", "fields"}, "", "a data asset file",
                       context)) {
    return fail();
  }
  if (!document.contains("type")) {
    context.Fail("", "a data asset file needs a \"type\"");
    return fail();
  }
  std::string typeName;
  if (!ReadText(document["type"], typeName, "/type", context)) return fail();
  const reflect::TypeInfo* type = reflect::Registry::Get().Find(typeName);
  if (!type) {
    context.Fail("/type", "unknown data asset type \"" + typeName + "\"");
    return fail();
  }
  std::unique_ptr<Object> made;
  // `made` stays null for components and for types without a factory. The cast below then gives
  // null too, so these cases and objects of other types share one error.
  if (!type->isComponent && type->factory) made = type->factory();
  if (!dynamic_cast<DataAsset*>(made.get())) {
    context.Fail("/type", type->qualifiedName + " is not a data asset type");
    return fail();
  }
  entry.asset.reset(static_cast<DataAsset*>(made.release()));
  // The file name without its extension is the default, so "assets/Harbor.json" gives "Harbor"; a
  // "name" key in the file replaces it further down.
  entry.asset->name(std::filesystem::path(location.path).stem().string());
  entry.asset->_path = location.path;
  if (document.contains("name")) {
    std::string name;
    if (!ReadText(document["name"], name, "/name", context)) return fail();
    entry.asset->name(std::move(name));
  }
  if (document.contains("fields") &&
      !reflect::ReadRecord(*type, static_cast<Object*>(entry.asset.get()), document["fields"],
                           context, "/fields")) {
    return fail();
  }
  return true;
}

bool AssetDatabase::ReadTemplate(const ContentLocation& location, Entry& entry,
                                 std::string& cause) {
  reflect::Json document;
  if (!ReadJsonFile(location, document, cause)) return false;
  SceneBuilder builder(*this);
  if (!builder.Build(location, document)) {
    cause = builder.error();
    return false;
  }
  // No root fails just as several do, since an entry stores a single root and instances are made
  // from it.
  if (builder.roots().size() != 1) {
    cause = location.display + ": /objects: a template needs exactly one root object, found " +
            std::to_string(builder.roots().size());
    return false;
  }
  entry.templateData.root = builder.roots().front();
  // Ids map to object ids rather than pointers, so the table itself never holds a dangling
  // address.
  for (const auto& [id, object] : builder.ids()) entry.templateData.ids.emplace(id, object->id());
  // Reached on success alone, after the root and the ids are recorded: from here the entry, not
  // the builder, answers for the tree.
  builder.Release();
  return true;
}

bool AssetDatabase::Unload(std::string_view path) {
  ContentLocation location;
  std::string ignored;
  if (!ContentRoot::Locate(path, location, ignored)) return false;
  const auto found = _entries.find(location.file.string());
  if (found == _entries.end()) return false;
  // Must come before the erase, because dropping the entry alone would not destroy a template's
  // tree.
  ReleaseEntry(*found->second);
  _entries.erase(found);
  return true;
}

bool AssetDatabase::IsLoaded(std::string_view path) const {
  ContentLocation location;
  std::string ignored;
  return ContentRoot::Locate(path, location, ignored) && _entries.contains(location.file.string());
}

// Works for both kinds without asking which: the half an entry does not use is empty. A template's
// root is held through a Ref, which does not own the tree, so it is destroyed explicitly. A root
// already destroyed elsewhere reads as null and is skipped.
void AssetDatabase::ReleaseEntry(Entry& entry) {
  if (SceneObject* root = entry.templateData.root.Get()) Object::DestroyImmediate(root);
  entry.asset.reset();
}

const BuildSettings& AssetDatabase::buildSettings() {
  RefreshSettings();
  return _build;
}

const LayerNames& AssetDatabase::layers() {
  RefreshSettings();
  return _layers;
}

void AssetDatabase::RefreshSettings() {
  const std::filesystem::path folder = ContentRoot::Get();
  if (_settingsRead && folder == _settingsFolder) return;
  // Folder and flag are stored before reading, so a broken file is reported once and not read
  // again on each call. The files are read again only when the content folder changes.
  _settingsRead = true;
  _settingsFolder = folder;
  std::string error;
  if (!BuildSettings::Read(_build, error)) Log::Error(error);
  if (!LayerNames::Read(_layers, error)) Log::Error(error);
}

// Only the typed request fails: the asset stays cached, and a later load with a matching type gets
// it without reading the file again.
void AssetDatabase::ReportWrongType(const DataAsset& asset, const reflect::TypeInfo& wanted) {
  Log::Error("AssetDatabase.Load: " + asset.path() + " holds a " + asset.Type().qualifiedName +
             ", not a " + wanted.qualifiedName);
}

}  // namespace platform
