/*
 * Works off a numbered series of calls at a fixed period. Create computes the period and stores
 * the command on a new object; Update then adds up frame time, makes the calls that have fallen
 * due and, after the last one, reports completion and destroys the object.
 */
#include "framework/helpers/MultiCommandPerFrame.h"

#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

PLATFORM_REGISTER_TYPE(Helpers::MultiCommandPerFrame, "Helpers::MultiCommandPerFrame") {
  using Helpers::MultiCommandPerFrame;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("_commandPeriod", &MultiCommandPerFrame::_commandPeriod, kPrivate)
      .Field("_totalCommandCount", &MultiCommandPerFrame::_totalCommandCount, kPrivate)
      .Field("_commandCounter", &MultiCommandPerFrame::_commandCounter, kPrivate)
      .Field("remainderTimer", &MultiCommandPerFrame::remainderTimer)
      .Field("OnCommandsCompleted", &MultiCommandPerFrame::OnCommandsCompleted)
      .Field("bornTime", &MultiCommandPerFrame::bornTime);
}

namespace Helpers {

MultiCommandPerFrame* MultiCommandPerFrame::Create(MultiCommand command, int numberOfCommand,
                                                   float maxTotalDuration, float maximumPeriod) {
  // A period of zero would make every frame owe an unbounded number of calls.
  if (!(maxTotalDuration > 0) || !(maximumPeriod > 0)) {
    std::ostringstream message;
    message << "MultiCommandPerFrame.Create needs positive durations (maxTotalDuration "
            << maxTotalDuration << ", maximumPeriod " << maximumPeriod << ")";
    platform::Log::Error(message.str());
    return nullptr;
  }
  auto* made = platform::SceneObject::Create("multi_command")->AddComponent<MultiCommandPerFrame>();
  made->_totalCommandCount = numberOfCommand;
  made->_command = std::move(command);
  // The shorter period wins: 10 calls within 2 s give a spread of 0.2 s, so a maximumPeriod of 0.1
  // s is used, but one of 0.5 s gives way to 0.2 s.
  const float spread = maxTotalDuration / static_cast<float>(numberOfCommand);
  made->_commandPeriod = maximumPeriod < spread ? maximumPeriod : spread;
  return made;
}

void MultiCommandPerFrame::Start() {
  bornTime = platform::Time::time();
}

void MultiCommandPerFrame::Update() {
  remainderTimer += platform::Time::deltaTime();
  // With a period of 0.1 s and 0.25 s accumulated, two calls are due and 0.05 s is carried over to
  // the next frame.
  const int due = static_cast<int>(std::floor(remainderTimer / _commandPeriod));
  if (due == 0) return;
  for (int i = 0; i < due; ++i) {
    // A long frame can owe more calls than are left, so the surplus is dropped and the counter
    // stops exactly at the total.
    if (_commandCounter < _totalCommandCount) {
      if (_command) _command(_commandCounter);
      ++_commandCounter;
    }
  }
  remainderTimer -= _commandPeriod * static_cast<float>(due);
  if (_commandCounter != _totalCommandCount) return;
  OnCommandsCompleted.Raise();
  std::ostringstream message;
  message << "Total time of commands " << platform::Time::time() - bornTime;
  platform::Log::Info(message.str());
  platform::Object::Destroy(sceneObject());
}

}  // namespace Helpers
