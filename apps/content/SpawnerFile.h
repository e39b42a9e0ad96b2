#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/content/ContentFormat.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneBuilder.h"

namespace platform {
class AssetDatabase;
}
namespace Game {
class PegSpawner;
}

namespace content_tool {

/// A peg spawner in a level template file, edited the way an editor would: spawning
/// pegs of the spawner's weighted kinds as instances of their templates under it,
/// clearing them and laying its children on its grid, then writing the file back. The
/// choice and the grid are the spawner component's own (weights, seeded draw, offsets),
/// read from the file as the game reads it. Entries the operations do not touch stay
/// as they were.
class SpawnerFile {
 public:
  /// How a kind is placed: an instance of `templatePath`, with the root peg's kind set to
  /// the asset at `kindPath` through an override of component `overrideTarget` (0: none).
  struct Placement {
    std::string templatePath;
    std::int64_t overrideTarget = 0;
    std::string kindPath;
  };

  SpawnerFile();
  ~SpawnerFile();
  SpawnerFile(const SpawnerFile&) = delete;
  SpawnerFile& operator=(const SpawnerFile&) = delete;

  /// Reads the template at content path `path` and finds its spawner: the object named
  /// `spawnerName`, or the only object with a Game::PegSpawner when the name is empty.
  /// Needs a current engine. False with `error` (naming the file) when the file does
  /// not load, lies outside the content folder once links are resolved, no or several
  /// spawners match, or the spawner has no usable kinds.
  bool Open(const std::string& path, const std::string& spawnerName, std::string& error);
  /// Restarts the random choice, so that the same seed gives the same file.
  void Seed(std::uint32_t seed);

  /// Removes the spawner's descendants from the file.
  void Clear();
  /// The most pegs one Spawn adds: as many as a file may hold.
  static constexpr int kMostPegsAtOnce =
      static_cast<int>(platform::SceneBuilder::kMostObjectsPerFile);

  /// Adds one peg, of a kind chosen by weight, as the spawner's last child; false with
  /// `error` when the file's ids leave no room for another.
  bool SpawnPrefab(std::string& error);
  /// Adds `count` pegs (0 to kMostPegsAtOnce), then lays the children on the grid; in
  /// time linear in the file. False with `error`, adding nothing, for a count out of range
  /// or when the file's ids leave no room for them.
  bool Spawn(int count, std::string& error);
  /// Moves child i of the spawner (in file order) so that it stands at the spawner's
  /// world position plus the grid offset of cell i; only positions change.
  void ArrangeChildren();

  /// Checks that the edited file loads, then writes it back: entries the operations did
  /// not change keep their text, new and changed ones take the house layout. On failure
  /// nothing is written and `error` says why; so too when the file changed since Open (an
  /// edit made meanwhile is kept), is read-only or has become a link.
  bool Save(std::string& error);

  const Document& document() const { return _document; }
  /// The number of the spawner's direct children in the file.
  int ChildCount() const;

 private:
  std::vector<std::size_t> ChildEntries() const;
  /// The highest object or component id in the file (0 when there is none).
  std::int64_t HighestId() const;
  /// Adds `count` pegs as children, without arranging them; the ids must have room.
  void AddPegs(int count);

  platform::ContentLocation _location;
  std::string _originalText;
  Document _original;
  Document _document;
  std::int64_t _spawnerId = 0;
  std::unique_ptr<platform::AssetDatabase> _database;
  Game::PegSpawner* _spawner = nullptr;
  /// Per entry of the spawner's pools: the kind's name and how it is placed.
  std::vector<std::string> _kindNames;
  std::vector<Placement> _placements;
};

}  // namespace content_tool
