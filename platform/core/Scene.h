#pragma once
#include <string>
#include <vector>

namespace platform {

class SceneObject;

/// A loaded scene: an ordered list of root scene objects. Scenes are owned by the
/// engine; the scene manager (platform/assets) fills them from files. One special
/// scene, the kept area, holds objects that survive scene loads.
class Scene {
 public:
  int buildIndex() const { return _buildIndex; }
  const std::string& name() const { return _name; }
  const std::string& path() const { return _path; }
  bool isLoaded() const { return _loaded; }
  /// Unique for the run; tells apart two loads of the same file.
  int handle() const { return _handle; }
  const std::vector<SceneObject*>& rootObjects() const { return _roots; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Transform;
  int _buildIndex = -1;
  int _handle = 0;
  std::string _name;
  std::string _path;
  bool _loaded = false;
  std::vector<SceneObject*> _roots;
};

}  // namespace platform
