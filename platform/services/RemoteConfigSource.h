#pragma once
#include <atomic>
#include <cstddef>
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
  /// Largest document accepted, in bytes; a larger answer fails while it streams in.
  std::size_t maxDocumentBytes = 1 << 20;
  /// Posted to an HTTP(S) source: the environment id and the attribute records.
  nlohmann::json body;
  /// Most bytes an HTTP(S) answer may send before its body (status line, headers, and a
  /// TLS handshake); more ends the connection while they stream in.
  std::size_t maxHeaderBytes = 64 << 10;
};

/// What a fetch found: a JSON object, or the cause of the failure, worded for the log.
struct FetchOutcome {
  bool fetched = false;
  nlohmann::json document;
  std::string failure;
};

/// Tells a worker that nobody waits for its fetch any more. Cancel never blocks and never
/// calls into the transport: the worker stops at its next chunk of the answer, and the
/// transport's own timeouts (the fetch's) end a connection that hangs.
class FetchCancellation {
 public:
  void Cancel() { _cancelled.store(true, std::memory_order_relaxed); }
  bool cancelled() const { return _cancelled.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> _cancelled = false;
};

/// Runs one fetch to the end, on the calling (worker) thread. Never throws. An HTTP(S)
/// fetch stops reading at the request's timeout or at cancellation whatever it reads then
/// (within a millisecond or so), and holds at most maxHeaderBytes of headers and
/// maxDocumentBytes of body (plus a receive buffer of 64 KiB).
FetchOutcome FetchDocument(const FetchRequest& request, FetchCancellation& cancellation);

/// The source as it may appear in the log: scheme, host and port of a URL (no path,
/// query or credentials), or the file path.
std::string DescribeSource(const std::string& source);

/// Whether `source` names an HTTP(S) URL rather than a file.
bool IsUrlSource(const std::string& source);

}  // namespace platform
