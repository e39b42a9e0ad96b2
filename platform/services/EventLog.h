#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DataFile.h"

namespace platform {

/// Receives the events the analytics, publishing and social bridges send, one JSON
/// object each. Frame thread only.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Send(const nlohmann::json& event) = 0;
};

/// Appends each event as one line of JSON to a file, written per event. The file is
/// opened at the first event, never through a symbolic link at it. When the file cannot be
/// opened or written (a planted link, an unwritable folder, a full disk) one warning names
/// it and the cause, later events are tried again silently, and the caller never sees a
/// failure.
class EventLogFile final : public EventSink {
 public:
  explicit EventLogFile(std::filesystem::path file) : _out(std::move(file)) {}
  void Send(const nlohmann::json& event) override;
  const std::filesystem::path& file() const { return _out.path(); }

 private:
  DataFileAppender _out;
  bool _warned = false;
};

/// Keeps every event sent, in order: the test double of the bridges.
class RecordingEventSink final : public EventSink {
 public:
  void Send(const nlohmann::json& event) override { _events.push_back(event); }
  const std::vector<nlohmann::json>& events() const { return _events; }
  void Clear() { _events.clear(); }

 private:
  std::vector<nlohmann::json> _events;
};

/// Where the bridges send their events: class-wide, forwarding to the installed sink.
/// Until one is installed, events go to "events.jsonl" in the data folder (the file is
/// chosen at the first event after start or after Use). Frame thread only.
class EventLog {
 public:
  /// Name of the event log file in the data folder.
  static constexpr const char* kFileName = "events.jsonl";

  /// Adds "frame" (the current frame count, when an engine runs) and "unixMs" (wall-clock
  /// milliseconds) to `event` and hands it to the installed sink.
  static void Send(nlohmann::json event);
  /// Installs `sink` for every later event; null returns to the data-folder file.
  static void Use(std::shared_ptr<EventSink> sink);
};

}  // namespace platform
