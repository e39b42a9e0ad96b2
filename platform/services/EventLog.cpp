/*
 * Stamps each event with the frame count and wall-clock time, then passes it to one process-wide
 * sink. The default file sink is made only when an event finds none installed, so calling Use
 * first avoids it.
 */
#include "platform/services/EventLog.h"

#include <chrono>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::shared_ptr<EventSink>& Installed() {
  static std::shared_ptr<EventSink> sink;
  return sink;
}

}  // namespace

void EventLogFile::Send(const nlohmann::json& event) {
  std::string cause;
  // A failed write closes the file, so writing resumes at a later event if the cause goes.
  if (_out.Append(event.dump() + '\n', cause)) return;
  // Never reset, so a sink that recovers and fails again stays silent.
  if (!_warned) {
    _warned = true;
    Log::Warning("Event log: cannot write " + cause + "; events are not being recorded");
  }
}

void EventLog::Send(nlohmann::json event) {
  if (Engine* engine = Engine::TryCurrent()) event["frame"] = engine->time().frameCount;
  event["unixMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  // A reference to the shared slot, so the sink made below also serves later events.
  std::shared_ptr<EventSink>& sink = Installed();
  if (!sink) sink = std::make_shared<EventLogFile>(DataFolder::Path() / kFileName);
  sink->Send(event);
}

void EventLog::Use(std::shared_ptr<EventSink> sink) {
  Installed() = std::move(sink);
}

}  // namespace platform
