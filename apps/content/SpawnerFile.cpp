/*
 * Edits the JSON of a template file while asking the loaded copy of its spawner for the random
 * choice and the grid. Open must succeed first: it reads the template both as _document for
 * editing and as live objects behind _spawner, and prepares one placement per pool entry. Clear,
 * SpawnPrefab, Spawn and ArrangeChildren then change entries only in _document, so the component
 * keeps the settings it had at Open. Save builds the edited document once as a trial before it
 * hands the text on for writing.
 */
#include "apps/content/SpawnerFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "apps/content/ContentFiles.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/PegSpawner.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeInfo.h"

namespace content_tool {
namespace {

// Template instances are passed over: the spawner component must be written in the entry itself.
// The type is matched by the identity of its registry entry, not by its spelling.
bool IsSpawnerEntry(const Document& entry) {
  if (!entry.is_object() || entry.contains("template") || !entry.contains("components")) {
    return false;
  }
  for (const Document& component : entry["components"]) {
    if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
      continue;
    }
    const auto* type =
        platform::reflect::Registry::Get().Find(component["type"].get<std::string>());
    if (type == &Game::PegSpawner::StaticType()) return true;
  }
  return false;
}

/// How a peg kind is placed: the first template (in path order) whose root is a peg of
/// that kind, so that one kind stays on one template; otherwise the kind's `prefab`,
/// with its root peg's kind set by an override when the prefab is a generic peg. (A kind
/// cannot name its own template as prefab: the template names the kind back, and files
/// may not need each other in a cycle.) An empty template when neither exists.
class PegTemplates {
 public:
  // emplace leaves an existing key alone, so the first path wins for a kind. Both maps are keyed
  // by address: For finds a kind only if it is the very object that the templates loaded here
  // refer to.
  explicit PegTemplates(platform::AssetDatabase& database) {
    for (const std::string& path : JsonFilesBelow("templates")) {
      std::string ignored;  // broken templates are the check's to report
      const platform::TemplateData* loaded = database.AcquireTemplate(path, ignored);
      const platform::SceneObject* root = loaded ? loaded->root.Get() : nullptr;
      if (!root) continue;
      _byRoot.emplace(root, Placement{path, OverrideTarget(*loaded)});
      const Game::Peg* peg = root->GetComponent<Game::Peg>();
      if (peg && peg->data) _byKind.emplace(peg->data.Get(), path);
    }
  }
  SpawnerFile::Placement For(const Game::PegData& kind) const {
    // A kind's own template already carries the kind, hence target 0. A kind without a prefab
    // looks up a null root, which the constructor never stores, and so gets the empty placement.
    if (auto own = _byKind.find(&kind); own != _byKind.end()) return {own->second, 0};
    auto prefab = _byRoot.find(kind.prefab.Get());
    if (prefab == _byRoot.end()) return {};
    return prefab->second;
  }

 private:
  using Placement = SpawnerFile::Placement;
  /// The file id of the root's peg, when the root is a peg without a kind.
  static std::int64_t OverrideTarget(const platform::TemplateData& loaded) {
    const Game::Peg* peg = loaded.root->GetComponent<Game::Peg>();
    if (!peg || peg->data) return 0;
    for (const auto& [fileId, object] : loaded.ids) {
      if (platform::Object::Resolve(object) == peg) return fileId;
    }
    return 0;
  }

  std::map<const platform::SceneObject*, Placement> _byRoot;
  std::map<const Game::PegData*, std::string> _byKind;
};

/// Positions a designer reads: rounded to a tenth of a millimetre, whole numbers as
/// integers.
Document Coordinate(float value) {
  // 1.23456 becomes 12345.6, then 12346, then 1.2346; 2.00001 becomes the integer 2. The limit of
  // 1e9 keeps the cast well inside the integer's range, and larger whole numbers stay floating
  // point.
  const double rounded = std::round(static_cast<double>(value) * 1e4) / 1e4;
  if (rounded == std::floor(rounded) && std::abs(rounded) < 1e9) {
    return static_cast<std::int64_t>(rounded);
  }
  return rounded;
}

}  // namespace

// Defined here because the header only declares AssetDatabase, and destroying the unique_ptr needs
// the complete type.
SpawnerFile::SpawnerFile() = default;
SpawnerFile::~SpawnerFile() = default;

bool SpawnerFile::Open(const std::string& path, const std::string& spawnerName,
                       std::string& error) {
  if (!platform::ContentRoot::Locate(path, _location, error)) return false;
  const std::string where = _location.display + ": ";
  // A link inside the folder (of the file or of a folder on its way) would let the write
  // land outside it.
  std::error_code status;
  const std::filesystem::path real = std::filesystem::weakly_canonical(_location.file, status);
  const std::filesystem::path root =
      std::filesystem::weakly_canonical(platform::ContentRoot::Get(), status);
  const auto inside = std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first;
  if (status || inside != root.end()) {
    error =
        where + "resolves to " + real.string() + ", outside the content folder " + root.string();
    return false;
  }
  if (!ReadText(_location.file, _originalText, error)) return false;
  if (!ParseDocument(_originalText, _location.display, _original, error)) return false;
  _document = _original;
  if (!_document.is_object() || !_document.contains("objects") ||
      !_document["objects"].is_array()) {
    error = where + "not a template file (no \"objects\" list)";
    return false;
  }
  int found = 0;
  for (const Document& entry : _document["objects"]) {
    if (!IsSpawnerEntry(entry)) continue;
    if (!spawnerName.empty() && entry.value("name", std::string()) != spawnerName) continue;
    if (!entry.contains("id") || !entry["id"].is_number_integer()) {
      error = where + "the spawner object needs an id";
      return false;
    }
    // A later match may overwrite this id, but it is used only when exactly one spawner was found.
    _spawnerId = entry["id"].get<std::int64_t>();
    ++found;
  }
  const std::string named = spawnerName.empty() ? "" : " named \"" + spawnerName + "\"";
  if (found != 1) {
    error = where + (found == 0 ? "no object" + named + " with a Game::PegSpawner"
                                : "several objects with a Game::PegSpawner; name one");
    return false;
  }

  _database = std::make_unique<platform::AssetDatabase>(platform::Engine::Current());
  const platform::TemplateData* loaded = _database->AcquireTemplate(_location.path, error);
  if (!loaded) return false;
  auto* holder =
      static_cast<platform::SceneObject*>(platform::Object::Resolve(loaded->ids.at(_spawnerId)));
  _spawner = holder->GetComponent<Game::PegSpawner>();
  if (_spawner->pools.empty()) {
    error = where + "the spawner has no peg kinds in its pools";
    return false;
  }
  if (_spawner->columns == 0) {
    error = where + "the spawner's columns must not be 0";
    return false;
  }
  const PegTemplates templates(*_database);
  for (std::size_t i = 0; i < _spawner->pools.size(); ++i) {
    const Game::PegData* kind = _spawner->pools[i].pegData.Get();
    const std::string entry = where + "pools/" + std::to_string(i) + ": ";
    if (!kind) {
      error = entry + "no peg kind";
      return false;
    }
    Placement placement = templates.For(*kind);
    if (placement.templatePath.empty()) {
      error = entry + kind->path() +
              ": no template places this kind (no template's root is a peg of it, and it names "
              "no prefab)";
      return false;
    }
    // Each pass either appends to both lists or fails the whole Open, so index i stands for
    // pools[i] in both. AddPegs relies on this when it uses the drawn index directly.
    _kindNames.push_back(kind->pegName.empty() ? kind->name() : kind->pegName);
    placement.kindPath = kind->path();
    _placements.push_back(std::move(placement));
  }
  _spawner->CalculateWeights();
  return true;
}

// Affects only later draws, so it has to come before Spawn or SpawnPrefab.
void SpawnerFile::Seed(std::uint32_t seed) {
  _spawner->SeedRandom(seed);
}

// Gives positions in the objects list, not ids. Removing entries shifts them, so they must be
// taken afresh after Clear.
std::vector<std::size_t> SpawnerFile::ChildEntries() const {
  std::vector<std::size_t> children;
  const Document& objects = _document["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Document& entry = objects[i];
    if (entry.is_object() && entry.contains("parent") && entry["parent"] == _spawnerId) {
      children.push_back(i);
    }
  }
  return children;
}

int SpawnerFile::ChildCount() const {
  return static_cast<int>(ChildEntries().size());
}

// Objects and components are searched together, so a new id clashes with neither: with objects 1
// and 5 and a component 12 the result is 12, and the next peg gets 13.
std::int64_t SpawnerFile::HighestId() const {
  std::int64_t highest = 0;
  for (const Document& entry : _document["objects"]) {
    if (entry.contains("id") && entry["id"].is_number_integer()) {
      highest = std::max(highest, entry["id"].get<std::int64_t>());
    }
    if (!entry.contains("components")) continue;
    for (const Document& component : entry["components"]) {
      if (component.contains("id") && component["id"].is_number_integer()) {
        highest = std::max(highest, component["id"].get<std::int64_t>());
      }
    }
  }
  return highest;
}

void SpawnerFile::Clear() {
  // Entries may come before their parents: grow the set until it stops changing.
  std::set<std::int64_t> doomed = {_spawnerId};
  std::vector<bool> removed(_document["objects"].size(), false);
  // With the list 7 (parent 5), 5 (parent 1) and the spawner 1, the first pass marks 5, the second
  // marks 7, and the third changes nothing and ends the loop. A further pass needs a newly marked
  // entry, so the loop ends even if parents form a ring.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < removed.size(); ++i) {
      const Document& entry = _document["objects"][i];
      if (removed[i] || !entry.contains("parent") || !entry["parent"].is_number_integer() ||
          !doomed.contains(entry["parent"].get<std::int64_t>())) {
        continue;
      }
      removed[i] = true;
      grew = true;
      if (entry.contains("id") && entry["id"].is_number_integer()) {
        doomed.insert(entry["id"].get<std::int64_t>());
      }
    }
  }
  Document kept = Document::array();
  for (std::size_t i = 0; i < removed.size(); ++i) {
    if (!removed[i]) kept.push_back(std::move(_document["objects"][i]));
  }
  _document["objects"] = std::move(kept);
}

void SpawnerFile::AddPegs(int count) {
  // Ids and names are counted once for the whole run: a scan per peg would make adding
  // n pegs take n² steps.
  std::int64_t id = HighestId();
  // Numbering runs on across kinds: with three children already there, the next two pegs may be
  // called A 4 and B 5.
  int number = ChildCount();
  for (int i = 0; i < count; ++i) {
    const auto kind = static_cast<std::size_t>(_spawner->GetRandomPegIndex());
    Document entry = Document::object();
    entry["id"] = ++id;
    const Placement& placement = _placements[kind];
    entry["template"] = placement.templatePath;
    entry["parent"] = _spawnerId;
    entry["name"] = _kindNames[kind] + " " + std::to_string(++number);
    if (placement.overrideTarget != 0) {
      entry["overrides"] =
          Document::array({{{"target", placement.overrideTarget},
                            {"fields", {{"data", {{"asset", placement.kindPath}}}}}}});
    }
    // The entry has no transform yet. Spawn gives it a position through ArrangeChildren;
    // SpawnPrefab leaves that to its caller.
    _document["objects"].push_back(std::move(entry));
  }
}

bool SpawnerFile::SpawnPrefab(std::string& error) {
  if (HighestId() == std::numeric_limits<std::int64_t>::max()) {
    error = _location.display + ": the highest id leaves no room for another peg";
    return false;
  }
  AddPegs(1);
  return true;
}

bool SpawnerFile::Spawn(int count, std::string& error) {
  // This check and the next come before any change, so a refused call leaves the document as it
  // was. A count of 0 adds nothing but still arranges the children.
  if (count < 0 || count > kMostPegsAtOnce) {
    error = "--count must be from 0 to " + std::to_string(kMostPegsAtOnce) + ", got " +
            std::to_string(count);
    return false;
  }
  // Subtracting from the maximum avoids the overflow that highest + count could cause. With count
  // 3 the highest id may be the maximum less 3, and the last peg then gets the maximum itself.
  if (HighestId() > std::numeric_limits<std::int64_t>::max() - count) {
    error = _location.display + ": the highest id leaves no room for " + std::to_string(count) +
            " more pegs";
    return false;
  }
  AddPegs(count);
  ArrangeChildren();
  return true;
}

void SpawnerFile::ArrangeChildren() {
  const platform::Transform* spawner = _spawner->transform();
  // For an unrotated, unscaled spawner at x = 10 and a grid offset of 2, the world position is 12
  // and the stored one is 2.
  const platform::Vec3 origin = spawner->position();
  const std::vector<std::size_t> children = ChildEntries();
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Children are stored in the spawner's space; the grid is laid out in the world's.
    const platform::Vec3 local =
        spawner->InverseTransformPoint(origin + _spawner->GridOffset(static_cast<int>(i)));
    Document& entry = _document["objects"][children[i]];
    // Indexing creates the transform when the entry has none and leaves its other members alone.
    entry["transform"]["position"] =
        Document::array({Coordinate(local.x), Coordinate(local.y), Coordinate(local.z)});
  }
}

bool SpawnerFile::Save(std::string& error) {
  // A new database, so that the trial build does not lean on what _database loaded before the
  // edits.
  platform::AssetDatabase database(platform::Engine::Current());
  platform::SceneBuilder builder(database);
  if (!builder.Build(_location, platform::reflect::Json::parse(_document.dump()))) {
    error = "the edited file would not load, nothing written: " + builder.error();
    return false;
  }
  // The original text serves twice: as the wording of unchanged entries and as what the file on
  // disk must still hold.
  return WriteTextOver(_location.file, RewriteDocument(_originalText, _original, _document),
                       _originalText, error);
}

}  // namespace content_tool
