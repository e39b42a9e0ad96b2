#pragma once
#include <string_view>

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"

namespace platform {

/// The log in the browser: information to the console's log, warnings to its warnings,
/// errors to its errors and to the page's error box (the element "#errors"), so that a
/// player sees what went wrong, for example a broken content file.
class WebLogSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

/// The event log in the browser: each event to the file in the data folder (persisted
/// with it) and as one line to the console.
class WebEventSink final : public EventSink {
 public:
  explicit WebEventSink(std::filesystem::path file) : _file(std::move(file)) {}
  void Send(const nlohmann::json& event) override;

 private:
  EventLogFile _file;
};

}  // namespace platform
