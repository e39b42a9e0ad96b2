#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/services/RemoteConfigSource.h"

namespace platform {

/// Where one fetch posts its outcome for the frame thread. Shared by the frame thread and
/// the fetch's worker (a thread on the desktop, the browser's fetch callbacks on the web);
/// the worker holds the lock only to post.
struct FetchInbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<FetchOutcome> outcome;
  bool workerDone = false;
  FetchCancellation cancellation;

  /// Called once by the worker at its end: keeps `result` unless the fetch was cancelled,
  /// marks the worker done and wakes a waiting frame thread.
  void Post(FetchOutcome result);
};

/// Starts the fetch of `request` and returns at once; the outcome arrives in `inbox`
/// within about the request's timeout. The desktop runs FetchDocument on a detached
/// thread; the browser build asks the browser (no threads there) and posts from its
/// callbacks, which run on the frame thread between frames.
void StartFetchWorker(FetchRequest request, std::shared_ptr<FetchInbox> inbox);

}  // namespace platform
