#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// Receives every message logged while it is installed. Called on the thread that
/// logged (the frame thread, or a service's worker only through Log's lock).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

/// Writes messages to standard error, prefixed with their level.
class ConsoleSink final : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override;
};

/// The engine log. Messages go to every installed sink in order of installation;
/// the console sink is installed by default. Counts by level are kept for reports.
/// Thread-safe: services may log from their worker threads.
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  /// Installs a sink; the caller keeps ownership and must remove it before it dies.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  /// Turns the default console sink on or off (tests that capture turn it off).
  static void SetConsoleEnabled(bool enabled);

  /// Messages logged at `level` since start or the last ResetCounts().
  static std::size_t Count(LogLevel level);
  static void ResetCounts();
};

struct LogEntry {
  LogLevel level;
  std::string message;
};

/// Records every message while alive (RAII): tests read what was logged. Silences the
/// console while alive unless asked not to.
class CaptureLog final : public LogSink {
 public:
  explicit CaptureLog(bool silenceConsole = true);
  ~CaptureLog() override;
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  void Write(LogLevel level, std::string_view message) override;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  /// Whether a message at `level` equal to `message` was logged.
  bool Contains(LogLevel level, std::string_view message) const;
  /// Whether a message at `level` containing `fragment` was logged.
  bool ContainsFragment(LogLevel level, std::string_view fragment) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { _entries.clear(); }

 private:
  std::vector<LogEntry> _entries;
  bool _silenced;
};

const char* ToString(LogLevel level);

}  // namespace platform
