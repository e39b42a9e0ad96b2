#pragma once
#include <functional>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Spreads a numbered series of calls over time: one call per period of scaled game
/// time, several in one frame when frames are longer than the period, the first after
/// one full period. When the last call is made it raises OnCommandsCompleted, logs the
/// time taken and destroys its own scene object. Made with Create.
class MultiCommandPerFrame final : public platform::Component {
  PLATFORM_OBJECT(MultiCommandPerFrame)
 public:
  /// Called with the zero-based index of the call.
  using MultiCommand = std::function<void(int commandIndex)>;

  float remainderTimer = 0;
  platform::CallbackList<> OnCommandsCompleted;
  float bornTime = 0;

  /// A new scene object "multi_command" carrying a MultiCommandPerFrame that makes
  /// `numberOfCommand` calls of `command`, at most `maximumPeriod` apart and all within
  /// `maxTotalDuration`. Both durations must be positive: otherwise an error naming
  /// them is logged and nothing is made (nullptr).
  static MultiCommandPerFrame* Create(MultiCommand command, int numberOfCommand,
                                      float maxTotalDuration, float maximumPeriod);

  float commandPeriod() const { return _commandPeriod; }
  int commandCounter() const { return _commandCounter; }

  void Start() override;
  void Update() override;

 private:
  float _commandPeriod = 0;
  int _totalCommandCount = 0;
  MultiCommand _command;
  int _commandCounter = 0;
};

}  // namespace Helpers
