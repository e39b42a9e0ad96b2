/*
 * Sends each message to the console and to the installed sinks, and counts messages by level. All
 * of it works on one process-wide state: a mutex guards the sink list and the console switch,
 * while the counters are atomics used without it. A capturing sink installs itself on
 * construction, stores what it is handed, and removes itself on destruction.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  ConsoleSink console;
  // Counts the requests to silence the console, so captures can nest: two make it 2, and when one
  // ends it is 1 and the console stays quiet. The console writes only at exactly 0.
  int consoleDisabled = 0;
  std::array<std::atomic<std::size_t>, 3> counts{};
};

// Built on first use, so constructors of other static objects can log too.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void ConsoleSink::Write(LogLevel level, std::string_view message) {
  // The length is passed because a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()),
               message.data());
}

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
  Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& state = State();
  state.counts[static_cast<int>(level)]++;
  // Sinks run with this non-recursive mutex held, so a sink's Write must not log, nor add or
  // remove sinks.
  std::lock_guard lock(state.mutex);
  if (state.consoleDisabled == 0) state.console.Write(level, message);
  for (LogSink* sink : state.sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Drops every entry equal to `sink`. Because of the lock, no other thread is still inside its
  // Write through the log once this returns.
  std::erase(state.sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleDisabled += enabled ? -1 : 1;
}

std::size_t Log::Count(LogLevel level) {
  return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts() {
  for (auto& count : State().counts) count = 0;
}

CaptureLog::CaptureLog(bool silenceConsole) : _silenced(silenceConsole) {
  if (_silenced) Log::SetConsoleEnabled(false);
  Log::AddSink(this);
}

CaptureLog::~CaptureLog() {
  Log::RemoveSink(this);
  if (_silenced) Log::SetConsoleEnabled(true);
}

void CaptureLog::Write(LogLevel level, std::string_view message) {
  _entries.push_back({level, std::string(message)});
}

bool CaptureLog::Contains(LogLevel level, std::string_view message) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message == message; });
}

bool CaptureLog::ContainsFragment(LogLevel level, std::string_view fragment) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
    return e.level == level && e.message.find(fragment) != std::string::npos;
  });
}

std::size_t CaptureLog::Count(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      _entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace platform
