#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/play/inspector/ContentWriteBack.h"
#include "apps/play/inspector/HubPanel.h"
#include "platform/backend/desktop/DevTool.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}
namespace Managers {
class CoreManager;
class LevelManager;
}  // namespace Managers

namespace inspector {

/// The player's live inspector (`play --inspector`): windows over the game for the scene
/// tree, the selected object's transform and components (edited live through their
/// reflection tables), the game (money, ranks, levels, session, time), the event hub, and
/// the world debug drawing; "Save to content" writes the selected object's changed
/// fields back to the file they were authored in. Made before the first scene loads, so
/// that every object built from content has its origin recorded. Frame thread only.
class Inspector final : public platform::DevTool {
 public:
  Inspector();

  void Build(const platform::DevToolView& view) override;
  void Pick(const platform::Vec2& screen) override;

  /// The object shown in the inspector window (a scene object or a data asset).
  platform::Object* selected() const { return platform::Object::Resolve(_selected); }
  void Select(platform::Object* object);
  /// Where the last frame drew the widget labelled `label` ("Player.Speed", a button's
  /// text), in window pixels (top left, bottom right); nullopt when it was not drawn.
  std::optional<std::pair<platform::Vec2, platform::Vec2>> WidgetRect(std::string_view label) const;
  /// The last save's outcome.
  const std::string& saveMessage() const { return _saveMessage; }

 private:
  void SceneWindow();
  void TreeNode(platform::SceneObject& object);
  void TreeNodes(const std::vector<platform::SceneObject*>& objects);
  void InspectorWindow();
  void ObjectHeader(platform::SceneObject& object);
  void Fields(platform::Object& object, const std::string& typeName);
  void GameWindow();
  void DebugDraw(const platform::DevToolView& view) const;
  void Remember(const std::string& label);
  void NoteChange(platform::Object& object, std::string key, std::string transformKey,
                  content_tool::Document value);
  void Save();

  platform::ObjectId _selected;
  platform::ObjectId _picked;
  std::string _search;
  /// Changed values by object, newest last; written by Save.
  std::map<std::uint64_t, std::vector<Change>> _changes;
  std::map<std::string, std::pair<platform::Vec2, platform::Vec2>, std::less<>> _rects;
  std::string _saveMessage;
  std::string _fieldError;
  HubPanel _hub;
  platform::Ref<Managers::CoreManager> _core;
  platform::Ref<Managers::LevelManager> _levels;
  int _lookupCountdown = 0;
  float _savedTimeScale = 1.0f;
  bool _paused = false;
  int _stepFrames = 0;
  bool _drawColliders = false;
  bool _drawRope = false;
  bool _drawJoints = false;
};

}  // namespace inspector
