// The inspector's windows. Sections: selection and picking; the scene tree; the object
// window (transform, components, referenced assets, save); the game window (cheats,
// levels, session, time, debug drawing); the world debug drawing itself.
#include "apps/play/inspector/Inspector.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/play/inspector/FieldWidgets.h"
#include "apps/play/inspector/Picking.h"
#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "framework/rank/Rank.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/ObjectOrigins.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSystem.h"

namespace inspector {
namespace {

using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;

// The generation fills the upper 32 bits and the index the lower: generation 2 with index 5 gives
// 8589934597. Widening before the shift keeps the upper half from being lost. A reused slot gets a
// new key and so does not inherit the changes noted for its former object.
std::uint64_t KeyOf(platform::ObjectId id) {
  return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

// Finds the search text anywhere in the name, ignoring case: "peg" matches "BluePeg 3".
bool Matches(const std::string& name, const std::string& search) {
  if (search.empty()) return true;
  const auto lower = [](std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  return lower(name).find(lower(search)) != std::string::npos;
}

// True for an object when anything below it matches, so the parents of a hit stay in the tree and
// it can be reached. An empty search ends at the first test.
bool SubtreeMatches(platform::SceneObject& object, const std::string& search) {
  if (Matches(object.name(), search)) return true;
  for (platform::Transform* child : object.transform()->children()) {
    if (SubtreeMatches(*child->sceneObject(), search)) return true;
  }
  return false;
}

// The two JSON types are bridged by text: the live value is dumped and parsed again, then its
// floats are shortened for the file.
content_tool::Document ToDocument(const platform::reflect::Json& value) {
  return TidyFloats(content_tool::Document::parse(value.dump()));
}

content_tool::Document Floats(const float* values, int count) {
  content_tool::Document out = content_tool::Document::array();
  for (int i = 0; i < count; ++i) out.push_back(values[i]);
  return TidyFloats(out);
}

ImVec2 ToIm(const platform::Vec2& v) {
  return ImVec2(v.x, v.y);
}

/// Places a window at first use: in the bar left or right of the game view when the
/// window is wide enough for one, else over the game at that side. `top` and `share`
/// are fractions of the window's height.
void PlaceWindow(const platform::DevToolView& view, bool right, float top, float share) {
  // `view.view.x` is the width left of the game view, and the right side is taken to have the
  // same. A bar of 300 gives a window 284 wide; a bar of 100 is too narrow, so the window is 300
  // wide and overlaps the game.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const float bar = static_cast<float>(view.view.x);
  const float width = bar >= 260.0f ? bar - 16.0f : 300.0f;
  const float x = right ? display.x - width - 8.0f : 8.0f;
  // FirstUseEver leaves a window alone once it has a place, so the user's own arrangement survives
  // later frames.
  ImGui::SetNextWindowPos(ImVec2(x, display.y * top + 8.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(width, display.y * share - 16.0f), ImGuiCond_FirstUseEver);
}

}  // namespace

Inspector::Inspector() {
  // NoteChange looks up the origins recorded from here on; an object without one can be edited
  // live but not saved.
  platform::ObjectOrigins::Enable();
}

// Selection and picking.

void Inspector::Select(platform::Object* object) {
  // An id is kept instead of a pointer, so a destroyed object is found missing when the id is
  // resolved. The messages cleared below belong to the former selection.
  _selected = object ? object->id() : platform::ObjectId{};
  _fieldError.clear();
  _saveMessage.clear();
}

// A pick that hits nothing clears the object offered to reference fields but leaves the selection
// alone, so the inspector window does not empty on a missed click.
void Inspector::Pick(const platform::Vec2& screen) {
  platform::SceneObject* object = PickAt(screen);
  _picked = object ? object->id() : platform::ObjectId{};
  if (object) Select(object);
}

// Answers from the rectangles of the latest Build. A widget that was folded away, scrolled out of
// sight or not drawn in it has none.
std::optional<std::pair<platform::Vec2, platform::Vec2>> Inspector::WidgetRect(
    std::string_view label) const {
  const auto found = _rects.find(label);
  if (found == _rects.end()) return std::nullopt;
  return found->second;
}

// Has to be called right after the widget, since it asks ImGui about the last item. When a label
// occurs twice in a frame, the later visible one wins.
void Inspector::Remember(const std::string& label) {
  if (!ImGui::IsItemVisible()) return;
  const ImVec2 low = ImGui::GetItemRectMin();
  const ImVec2 high = ImGui::GetItemRectMax();
  _rects[label] = {platform::Vec2(low.x, low.y), platform::Vec2(high.x, high.y)};
}

void Inspector::Build(const platform::DevToolView& view) {
  _rects.clear();
  // A single-frame step runs one frame at the paused scale, then pauses again.
  if (_stepFrames > 0 && --_stepFrames == 0) platform::Time::timeScale(0.0f);
  // Each placement applies to the next window begun, so it has to stand directly before its
  // window. The scene tree and the hub share the left side at 0.55 and 0.45 of the height, the
  // other two the right side at 0.6 and 0.4.
  PlaceWindow(view, false, 0.0f, 0.55f);
  SceneWindow();
  PlaceWindow(view, true, 0.0f, 0.6f);
  InspectorWindow();
  PlaceWindow(view, true, 0.6f, 0.4f);
  GameWindow();
  PlaceWindow(view, false, 0.55f, 0.45f);
  _hub.Draw([this](const std::string& label) { Remember(label); });
  // Comes after the windows, so a drawing option switched in GameWindow takes effect in the same
  // frame.
  DebugDraw(view);
}

// The scene tree.

void Inspector::SceneWindow() {
  if (!ImGui::Begin("Scene")) {
    ImGui::End();
    return;
  }
  std::array<char, 128> buffer{};
  std::strncpy(buffer.data(), _search.c_str(), buffer.size() - 1);
  if (ImGui::InputText("Search", buffer.data(), buffer.size())) _search = buffer.data();
  ImGui::TextDisabled("Right-click in the game to pick");
  platform::Engine& engine = platform::Engine::Current();
  for (const auto& scene : engine.loadedScenes()) {
    if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      TreeNodes(scene->rootObjects());
      ImGui::TreePop();
    }
  }
  if (ImGui::TreeNode("Kept across loads")) {
    TreeNodes(engine.keptScene().rootObjects());
    ImGui::TreePop();
  }
  ImGui::End();
}

void Inspector::TreeNode(platform::SceneObject& object) {
  if (!SubtreeMatches(object, _search)) return;
  const auto& children = object.transform()->children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (object.id() == _selected) flags |= ImGuiTreeNodeFlags_Selected;
  // Forced open on every frame of a search, so that hits deep in the tree are visible without
  // unfolding by hand.
  if (!_search.empty()) ImGui::SetNextItemOpen(true, ImGuiCond_Always);
  // Siblings may share a name; the slot index keeps their checkboxes and nodes apart.
  ImGui::PushID(static_cast<int>(object.id().index));
  bool active = object.activeSelf();
  // Changes the running game only. The "Active" box in ObjectHeader also notes the change for
  // saving.
  if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
  ImGui::SameLine();
  // The checkbox was handled above, so this test and the one before PopStyleColor see the same
  // state and the push and pop stay paired.
  if (!object.activeInHierarchy())
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
  const bool open = ImGui::TreeNodeEx(object.name().c_str(), flags);
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds; a click elsewhere on the row selects.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
  if (open) {
    std::vector<platform::SceneObject*> objects;
    objects.reserve(children.size());
    for (platform::Transform* child : children) objects.push_back(child->sceneObject());
    TreeNodes(objects);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void Inspector::TreeNodes(const std::vector<platform::SceneObject*>& objects) {
  // A copy: a click may destroy or reparent objects during the walk. Long lists (a
  // field of pegs) open in folded runs, so a frame draws what is unfolded, not all.
  const std::vector<platform::SceneObject*> snapshot = objects;
  constexpr std::size_t kRun = 100;
  // A search goes past the runs, since a folded run would hide its hits.
  if (snapshot.size() <= kRun || !_search.empty()) {
    for (platform::SceneObject* object : snapshot) TreeNode(*object);
    return;
  }
  for (std::size_t first = 0; first < snapshot.size(); first += kRun) {
    const std::size_t last = std::min(first + kRun, snapshot.size());
    const std::string title = "[" + std::to_string(first) + " .. " + std::to_string(last - 1) + "]";
    if (ImGui::TreeNode(title.c_str())) {
      for (std::size_t i = first; i < last; ++i) TreeNode(*snapshot[i]);
      ImGui::TreePop();
    }
  }
}

// The object window.

void Inspector::NoteChange(platform::Object& object, std::string key, std::string transformKey,
                           content_tool::Document value) {
  _saveMessage.clear();
  const platform::ObjectOrigin* origin = nullptr;
  platform::ObjectOrigin asset;
  // A data asset with a path is its own origin: the path names the file and no entry is needed.
  // Other objects depend on what was recorded when they were loaded.
  if (auto* data = dynamic_cast<platform::DataAsset*>(&object); data && !data->path().empty()) {
    asset.kind = platform::ObjectOrigin::Kind::Asset;
    asset.file = data->path();
    origin = &asset;
  } else {
    origin = platform::ObjectOrigins::Find(object);
  }
  // Without an origin there is no place in a file to write to, so the edit stays live only.
  if (!origin) return;
  auto& list = _changes[KeyOf(object.id())];
  const auto same = [&](const Change& c) { return c.key == key && c.transformKey == transformKey; };
  // Only the latest value for each key is kept: dragging a position through fifty frames leaves
  // one change with the final value. Position, rotation and scale share the key "transform" and
  // are told apart by `transformKey`.
  list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
  list.push_back(Change{*origin, std::move(key), std::move(transformKey), std::move(value)});
}

void Inspector::ObjectHeader(platform::SceneObject& object) {
  bool active = object.activeSelf();
  if (ImGui::Checkbox("Active", &active)) {
    object.SetActive(active);
    NoteChange(object, "active", "", active);
  }
  platform::Transform& transform = *object.transform();
  // The rest of the function belongs to the transform, so a folded header can leave here.
  if (!ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) return;
  platform::Vec3 position = transform.localPosition();
  platform::Vec3 euler = transform.localEulerAngles();
  platform::Vec3 scale = transform.localScale();
  if (ImGui::DragFloat3("position", &position.x, 0.01f)) {
    transform.localPosition(position);
    NoteChange(object, "transform", "position", Floats(&position.x, 3));
  }
  if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) {
    transform.localEulerAngles(euler);
    // Rotation is stored as an object with an "euler" list, where position and scale are plain
    // lists.
    NoteChange(object, "transform", "rotation",
               content_tool::Document{{"euler", Floats(&euler.x, 3)}});
  }
  if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) {
    transform.localScale(scale);
    NoteChange(object, "transform", "scale", Floats(&scale.x, 3));
  }
}

void Inspector::Fields(platform::Object& object, const std::string& typeName) {
  const platform::reflect::TypeInfo& type = object.Type();
  // Null when nothing was picked or the picked object is gone; reference buttons then do nothing.
  platform::Object* picked = platform::Object::Resolve(_picked);
  std::vector<platform::Object*> assets;
  type.ForEachField([&](const FieldInfo& field) {
    if (!field.serialized() || field.kind == FieldKind::AuthoredEvent) return;
    ImGui::PushID(field.name.c_str());
    const FieldEdit edit = EditField(field, object, picked);
    // Records the field's last item under a name such as "Rope.length", so nothing may be drawn
    // between the widget and this call.
    Remember(typeName + "." + field.name);
    ImGui::PopID();
    // The message outlives the frame: it stays until an edit succeeds or the selection changes.
    if (!edit.error.empty()) _fieldError = field.name + ": " + edit.error;
    if (edit.changed) {
      _fieldError.clear();
      // A live reference is written as a slot in the object table, a number that means nothing in
      // a content file, so it is not noted for saving.
      if (field.kind == FieldKind::ObjectRef) {
        _saveMessage = "references are live only: set " + field.name + " in the file";
      } else {
        // Reads the value back from the object instead of using the widget's, so the file gets
        // what the field's reader stored.
        NoteChange(object, field.name, "",
                   ToDocument(field.access_->Write(static_cast<void*>(&object))));
      }
    }
    if (field.kind == FieldKind::ObjectRef) {
      // Yields a pointer only when the field is a reference to a data asset; those set get an
      // "Inspect" button below.
      if (auto* ref = field.Get<platform::Ref<platform::DataAsset>>(static_cast<void*>(&object))) {
        if (ref->Get()) assets.push_back(ref->Get());
      }
    }
  });
  // Walks from the object's own type up through its bases, so inherited properties are listed
  // after its own.
  for (const platform::reflect::TypeInfo* level = &type; level; level = level->base) {
    for (const auto& property : level->properties) {
      if (property.marks & platform::reflect::kHiddenFromEditor) continue;
      ImGui::PushID(property.name.c_str());
      // The result is dropped on purpose of the design here: property edits go to the live object
      // and are not noted for saving.
      EditProperty(property, object);
      Remember(typeName + "." + property.name);
      ImGui::PopID();
    }
  }
  // Drawn after both walks. Select changes only the stored id, so the object at hand is still
  // drawn to the end of this frame.
  for (platform::Object* asset : assets) {
    if (ImGui::SmallButton(("Inspect " + asset->name()).c_str())) Select(asset);
  }
}

void Inspector::InspectorWindow() {
  if (!ImGui::Begin("Inspector")) {
    ImGui::End();
    return;
  }
  platform::Object* object = selected();
  if (!object) {
    ImGui::TextDisabled("Nothing selected");
    ImGui::End();
    return;
  }
  ImGui::Text("%s (%s)", object->name().c_str(), object->Type().name.c_str());
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) {
    ObjectHeader(*sceneObject);
    const auto& components = sceneObject->components();
    for (std::size_t i = 1; i < components.size(); ++i) {
      platform::Component& component = *components[i];
      const std::string& typeName = component.Type().name;
      // The position serves as ID, so two components of the same type keep separate widgets.
      ImGui::PushID(static_cast<int>(i));
      bool enabled = component.enabled();
      // Live only: no change is noted, so Save does not write it.
      if (ImGui::Checkbox("##enabled", &enabled)) component.enabled(enabled);
      ImGui::SameLine();
      // The engine's own components start folded: the game's are what designers tune.
      const bool engineType = component.Type().qualifiedName.starts_with("platform::");
      if (ImGui::CollapsingHeader(typeName.c_str(),
                                  engineType ? 0 : ImGuiTreeNodeFlags_DefaultOpen)) {
        Fields(component, typeName);
      }
      ImGui::PopID();
    }
  } else {
    // Anything but a scene object, such as a data asset reached by its "Inspect" button, has no
    // header or components, only fields.
    Fields(*object, object->Type().name);
  }
  if (!_fieldError.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.4f, 1), "%s", _fieldError.c_str());
  ImGui::Separator();
  if (ImGui::Button("Save to content")) Save();
  Remember("Save to content");
  if (!_saveMessage.empty()) ImGui::TextWrapped("%s", _saveMessage.c_str());
  ImGui::End();
}

// Collects the noted changes of the selection and passes them to SaveChanges one file at a time.
// Edits made to other objects stay noted until those are selected and saved.
void Inspector::Save() {
  platform::Object* object = selected();
  if (!object) return;
  // The selected object's changes and its components', grouped by file.
  std::vector<platform::Object*> owners{object};
  if (auto* sceneObject = dynamic_cast<platform::SceneObject*>(object)) {
    for (const auto& component : sceneObject->components()) owners.push_back(component.get());
  }
  // SaveChanges takes the file from the first change of its list, so changes of different files
  // must not be mixed.
  std::map<std::string, std::vector<Change>> byFile;
  for (platform::Object* owner : owners) {
    const auto found = _changes.find(KeyOf(owner->id()));
    if (found == _changes.end()) continue;
    for (const Change& change : found->second) byFile[change.origin.file].push_back(change);
  }
  if (byFile.empty()) {
    _saveMessage = "nothing changed that came from a content file";
    return;
  }
  std::string report;
  for (const auto& [file, changes] : byFile) {
    std::string message;
    const bool saved = SaveChanges(changes, message);
    report += message + "\n";
    // Stops at the first file that fails. Files saved before it stay written, and no change is
    // forgotten, so the next Save tries all of them again.
    if (!saved) {
      _saveMessage = report;
      return;
    }
  }
  // Reached only when every file was saved.
  for (platform::Object* owner : owners) _changes.erase(KeyOf(owner->id()));
  _saveMessage = report;
}

// The game window.

void Inspector::GameWindow() {
  if (!ImGui::Begin("Game")) {
    ImGui::End();
    return;
  }
  // Looked up twice a second, not per frame: where a scene has none, the lookup
  // searches every object.
  if (--_lookupCountdown <= 0) {
    // Held as Refs between lookups, so a manager destroyed with its scene reads as null in the
    // frames before the next lookup.
    _core = Managers::CoreManager::Instance();
    _levels = Managers::LevelManager::Instance();
    _lookupCountdown = 30;
  }
  Managers::CoreManager* core = _core.Get();
  if (core) {
    float money = core->GameMoney();
    if (ImGui::InputFloat("Money", &money, 100.0f, 1000.0f, "%.0f",
                          ImGuiInputTextFlags_EnterReturnsTrue)) {
      // The session takes an amount to add, so the difference is passed: from 500, entering 800
      // earns 300 and entering 200 earns -300.
      core->EarnMoney(money - core->GameMoney());
    }
    for (const platform::Ref<Rank>& ref : Rank::Ranks()) {
      Rank* rank = ref.Get();
      if (!rank) continue;
      int level = rank->Level();
      // The step buttons can go below zero, so the level is held at 0 or more.
      if (ImGui::InputInt(rank->name.c_str(), &level)) rank->Level(std::max(0, level));
    }
    if (ImGui::Button("Win")) core->WinGame();
    Remember("Win");
    ImGui::SameLine();
    if (ImGui::Button("Lose")) core->LostGame();
    ImGui::SameLine();
    if (ImGui::Button("Restart")) core->ReloadLevel();
    ImGui::SameLine();
    if (ImGui::Button("Start")) core->StartGame();
  } else {
    ImGui::TextDisabled("No session in this scene");
  }
  if (Managers::LevelManager* levels = _levels.Get(); levels && core) {
    if (ImGui::TreeNode("Levels")) {
      for (std::size_t i = 0; i < levels->Levels.size(); ++i) {
        const auto* data = levels->Levels[i].Get();
        ImGui::PushID(static_cast<int>(i));
        // Shown counting from 1, while the calls below take the index counting from 0.
        ImGui::Text("%zu %s", i + 1, data ? data->name().c_str() : "(missing)");
        ImGui::SameLine();
        if (ImGui::SmallButton("load")) {
          // Set first, so the session already has the new index when the load begins.
          core->SetLevel(static_cast<int>(i));
          levels->LoadLevel(static_cast<int>(i));
        }
        ImGui::PopID();
      }
      ImGui::TreePop();
    }
  }
  // While paused the engine's scale is 0, so the slider shows and edits the saved one, which takes
  // effect on resuming or stepping.
  float scale = _paused ? _savedTimeScale : platform::Time::timeScale();
  if (ImGui::SliderFloat("Time scale", &scale, 0.0f, 4.0f)) {
    if (_paused) {
      _savedTimeScale = scale;
    } else {
      platform::Time::timeScale(scale);
    }
  }
  // ImGui has already flipped `_paused` when this returns true, so the branches see the new state.
  // The scale has to be saved before it is set to 0, or resuming would restore 0.
  if (ImGui::Checkbox("Pause", &_paused)) {
    if (_paused) {
      _savedTimeScale = platform::Time::timeScale();
      platform::Time::timeScale(0.0f);
    } else {
      platform::Time::timeScale(_savedTimeScale);
    }
  }
  ImGui::SameLine();
  // Lets time run at the saved scale; the count makes the next Build stop it again. `_paused`
  // stays true throughout, so the slider keeps working on the saved scale.
  if (ImGui::Button("Step") && _paused) {
    platform::Time::timeScale(_savedTimeScale);
    _stepFrames = 1;
  }
  ImGui::Checkbox("Colliders", &_drawColliders);
  ImGui::SameLine();
  ImGui::Checkbox("Rope", &_drawRope);
  ImGui::SameLine();
  ImGui::Checkbox("Joints", &_drawJoints);
  // Unscaled time, so neither the slider nor a pause alters the figure.
  ImGui::Text("%.1f ms a frame", static_cast<double>(platform::Time::unscaledDeltaTime()) * 1000.0);
  ImGui::End();
}

// World debug drawing, over the game and under the windows.

void Inspector::DebugDraw(const platform::DevToolView& view) const {
  if (!_drawColliders && !_drawRope && !_drawJoints) return;
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  // Gives a world point's place in the window, or false when it lies at or before the near plane,
  // where projecting it would give a misleading position. `out` is then left unset.
  const auto project = [&](const platform::Vec3& world, ImVec2& out) {
    const platform::Vec3 screen = camera->WorldToScreenPoint(world);
    if (screen.z <= camera->nearClipPlane()) return false;
    out = ToIm(view.ToWindow(platform::Vec2(screen.x, screen.y)));
    return true;
  };
  // Dropped whole when either end fails to project; it is not cut at the near plane.
  const auto line = [&](const platform::Vec3& a, const platform::Vec3& b, ImU32 colour) {
    ImVec2 from, to;
    if (project(a, from) && project(b, to)) draw->AddLine(from, to, colour, 1.5f);
  };
  platform::Engine& engine = platform::Engine::Current();
  if (_drawColliders) {
    for (auto* collider : platform::FindObjectsOfType<platform::Collider>()) {
      // The box drawn is the collider's bounds, which can be larger than its actual shape.
      const platform::Bounds box = collider->bounds();
      const platform::Vec3 lo = box.min();
      const platform::Vec3 hi = box.max();
      const ImU32 colour =
          collider->isTrigger() ? IM_COL32(255, 200, 0, 200) : IM_COL32(0, 255, 120, 200);
      for (int edge = 0; edge < 12; ++edge) {
        // The twelve edges of the box: four along each axis.
        const int axis = edge / 4;
        // The edge's two low bits choose the corner on the other two axes. Edge 6 runs along axis
        // 1 (y), with a = 2 and b = 0: bit 1 is clear, so z is low, and bit 2 is set, so x is
        // high.
        const int a = (axis + 1) % 3;
        const int b = (axis + 2) % 3;
        platform::Vec3 from = lo;
        from[a] = (edge & 1) ? hi[a] : lo[a];
        from[b] = (edge & 2) ? hi[b] : lo[b];
        platform::Vec3 to = from;
        to[axis] = hi[axis];
        line(from, to, colour);
      }
    }
  }
  if (_drawRope) {
    for (platform::Rope* rope : engine.GetSystem<platform::RopeSystem>().ropes()) {
      for (const auto& element : rope->elements()) {
        ImVec2 a, b;
        const platform::Vec3 from = rope->GetParticlePosition(element.particle1);
        const platform::Vec3 to = rope->GetParticlePosition(element.particle2);
        // Skips the whole element when one of its particles cannot be projected.
        if (!project(from, a) || !project(to, b)) continue;
        ImVec2 edge;
        const float radius =
            project(from + camera->transform()->right() * rope->particleRadius, edge)
                ? std::hypot(edge.x - a.x, edge.y - a.y)
                : 2.0f;
        draw->AddLine(a, b, IM_COL32(80, 160, 255, 220), std::max(1.5f, radius * 2.0f));
        // Circles only the element's first particle, as the next element usually starts at the
        // second.
        draw->AddCircle(a, radius, IM_COL32(255, 255, 255, 160));
      }
      for (const auto& contact : rope->contacts()) {
        ImVec2 at;
        if (project(contact.point, at)) draw->AddCircleFilled(at, 3.0f, IM_COL32(255, 60, 60, 255));
      }
    }
  }
  if (_drawJoints) {
    for (auto* joint : platform::FindObjectsOfType<platform::ConfigurableJoint>()) {
      const platform::Transform& transform = *joint->transform();
      // The joint keeps its anchor and axes in its object's own space, so they are brought into
      // world space before drawing.
      const platform::Vec3 anchor = transform.TransformPoint(joint->anchor());
      const platform::Vec3 primary = transform.TransformDirection(joint->axis());
      const platform::Vec3 secondary = transform.TransformDirection(joint->secondaryAxis());
      line(anchor, anchor + primary * 0.5f, IM_COL32(255, 80, 80, 255));
      line(anchor, anchor + secondary * 0.5f, IM_COL32(80, 255, 80, 255));
      // The third axis is not stored but follows from the other two. Red, green and blue stand for
      // primary, secondary and third, each drawn from the anchor.
      line(anchor, anchor + glm::cross(primary, secondary) * 0.5f, IM_COL32(80, 120, 255, 255));
    }
  }
}

}  // namespace inspector
