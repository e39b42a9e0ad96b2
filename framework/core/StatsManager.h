#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace Managers {

/// The on-screen statistics overlay. At start it asks the remote setting
/// "isStatsEnabled" (default true) and, when off, destroys its own scene object; one
/// frame later it takes (or adds and lays out) the text label on its scene object and
/// collects, once, every component implementing the statistics interface on an active
/// scene object. From then on it rebuilds the label's whole text every frame.
class StatsManager final : public platform::Component {
  PLATFORM_OBJECT(StatsManager)
 public:
  /// Between two sources' texts and after the last one.
  static constexpr const char* Separator = "\n---------------------------------\n";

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
  bool _statsCollected = false;
  std::string _lastText;
};

}  // namespace Managers
