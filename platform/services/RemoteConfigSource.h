#pragma once
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

/// Everything one fetch needs, copied so the worker shares nothing with the frame thread.
struct FetchRequest {
  /// An "http://" or "https://" URL in which "{environment}" stands for the environment
  /// id, or a path to a local JSON file (optionally written as "file://path").
  std::string source;
  /// Sent as a bearer token over HTTP(S) when not empty.
  std::string apiKey;
  std::string environmentId;
  float timeoutSeconds = 3;
  /// Posted to an HTTP(S) source: the environment id and the attribute records.
  nlohmann::json body;
};

/// What a fetch found: a JSON object, or the cause of the failure, worded for the log.
struct FetchOutcome {
  bool fetched = false;
  nlohmann::json document;
  std::string failure;
};

/// Lets the frame thread abort a fetch that runs on a worker. Thread-safe.
class FetchCancellation {
 public:
  /// Marks the fetch cancelled and interrupts a transfer in progress.
  void Cancel();
  bool cancelled() const;
  /// Worker side: `stop` interrupts the current transfer until Clear() (both under the
  /// lock, so Cancel never calls into a transfer that has ended).
  void Attach(std::function<void()> stop);
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::function<void()> _stop;
  bool _cancelled = false;
};

/// Runs one fetch to the end, on the calling (worker) thread. Never throws.
FetchOutcome FetchDocument(const FetchRequest& request, FetchCancellation& cancellation);

/// The source as it may appear in the log: scheme, host and port of a URL (no path,
/// query or credentials), or the file path.
std::string DescribeSource(const std::string& source);

/// Whether `source` names an HTTP(S) URL rather than a file.
bool IsUrlSource(const std::string& source);

}  // namespace platform
