#pragma once
#include <string>
#include <vector>

#include "framework/core/IStats.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/input/KeyCode.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace Managers {

/// The on-screen statistics overlay. At start it asks the remote setting
/// "isStatsEnabled": switched off, it destroys its own scene object; switched on, it
/// shows; absent, it stays hidden (a player never asked for it) without a warning. A main
/// scene run without the remote settings component shows it. One frame after start it
/// takes (or adds and lays out) the text label on its scene object and collects, once,
/// every component implementing the statistics interface on an active scene object. From
/// then on it rebuilds the whole text every frame; `toggleKey` going down shows or hides
/// the label (the text is built either way).
class StatsManager final : public platform::Component {
  PLATFORM_OBJECT(StatsManager)
 public:
  /// Between two sources' texts and after the last one.
  static constexpr const char* Separator = "\n---------------------------------\n";

  /// Shows or hides the overlay whenever it goes down.
  platform::KeyCode toggleKey = platform::KeyCode::F3;

  /// Whether the label is shown (decided at start, flipped by `toggleKey`).
  bool IsShown() const { return _shown; }

  /// The text built in the most recent frame (empty before the first one); kept even
  /// when the label has gone.
  const std::string& LastText() const { return _lastText; }

  void Start() override;
  void Update() override;

 private:
  platform::Routine StartSequence();
  /// The label on this scene object, added and laid out when there is none.
  platform::Text* TakeOrAddLabel();
  /// Every live statistics source on an active scene object, in scene order.
  void CollectStats();

  platform::Ref<platform::Text> _text;
  /// The statistics sources; meaningful only once _statsCollected is set.
  std::vector<platform::Ref<platform::Component>> _allStats;
  /// Each source's statistics interface, in the order of _allStats: taken once at the
  /// collection, so the frame asks only whether the component still lives.
  std::vector<Core::Interfaces::IStats*> _sources;
  bool _statsCollected = false;
  bool _shown = true;
  std::string _lastText;
};

}  // namespace Managers
