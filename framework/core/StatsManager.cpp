#include "framework/core/StatsManager.h"

#include <optional>

#include "framework/core/IStats.h"
#include "framework/core/RemoteConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

PLATFORM_REGISTER_TYPE(Managers::StatsManager, "Managers::StatsManager") {
  using Managers::StatsManager;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("_text", &StatsManager::_text, kPrivate)
      .Field("_allStats", &StatsManager::_allStats, kPrivate)
      .Field("toggleKey", &StatsManager::toggleKey);
}

namespace Managers {
namespace {
constexpr const char* kStatsEnabledKey = "isStatsEnabled";
constexpr int kLabelFontSize = 9;
constexpr float kLabelMargin = 10;
}  // namespace

void StatsManager::Start() {
  StartRoutine(StartSequence());
}

platform::Routine StatsManager::StartSequence() {
  // Without the remote settings component (a main scene started on its own, as the
  // tools do) the overlay shows. An absent key is the shipped default, not a fault: asked
  // with HasKey first, so it logs nothing.
  RemoteConfig* remote = RemoteConfig::Instance();
  if (remote) {
    const bool present = remote->HasKey(kStatsEnabledKey);
    if (present && !remote->GetBool(kStatsEnabledKey, false)) {
      platform::Object::Destroy(sceneObject());
      co_return;
    }
    _shown = present;
  }
  co_await platform::NextFrame();
  _text = TakeOrAddLabel();
  if (_text) _text->enabled(_shown);
  CollectStats();
}

platform::Text* StatsManager::TakeOrAddLabel() {
  if (platform::Text* existing = GetComponent<platform::Text>()) return existing;
  platform::RectTransform* rect = GetComponent<platform::RectTransform>();
  if (!rect) rect = sceneObject()->AddComponent<platform::RectTransform>();
  // Stretched over the parent with a margin on every side: offsets (10, 10) and
  // (-10, -10) from the anchors' corners, whatever the pivot.
  const platform::Vec2 offsetMin(kLabelMargin);
  const platform::Vec2 offsetMax(-kLabelMargin);
  rect->anchorMin(platform::Vec2(0.0f));
  rect->anchorMax(platform::Vec2(1.0f));
  rect->sizeDelta(offsetMax - offsetMin);
  rect->anchoredPosition(offsetMin + (offsetMax - offsetMin) * rect->pivot());
  platform::Text* label = sceneObject()->AddComponent<platform::Text>();
  // The font stays the empty name, which is the built-in UI font.
  label->alignment = platform::TextAnchor::LowerRight;
  label->fontSize = kLabelFontSize;
  label->raycastTarget = false;
  return label;
}

void StatsManager::CollectStats() {
  _allStats.clear();
  _sources.clear();
  platform::Engine::Current().ForEachSceneObject([this](platform::SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      if (component->IsDestroying()) continue;
      if (auto* source = dynamic_cast<Core::Interfaces::IStats*>(component.get())) {
        _allStats.emplace_back(component.get());
        _sources.push_back(source);
      }
    }
  });
  _statsCollected = true;
}

void StatsManager::Update() {
  if (!_statsCollected) return;
  if (platform::Input::GetKeyDown(toggleKey)) {
    _shown = !_shown;
    if (_text) _text->enabled(_shown);
  }
  // Built in place: the text keeps its storage from frame to frame.
  _lastText.clear();
  for (std::size_t i = 0; i < _allStats.size(); ++i) {
    // A source destroyed since the collection has nothing more to say.
    if (!_allStats[i].Get()) continue;
    if (const std::optional<std::string_view> stats = _sources[i]->GetStats()) {
      _lastText += *stats;
      _lastText += Separator;
    }
  }
  if (_text) _text->text = _lastText;
}

}  // namespace Managers
