// The desktop's transport: a blocking HTTP client on a worker thread of its own.
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <pthread.h>

#include <fmt/format.h>
#include <httplib.h>

#include "platform/services/ConnectionWatch.h"
#include "platform/services/FetchWorker.h"

namespace platform {
namespace {

/// Runs `work` on a thread of its own with a stack of kTransportStack bytes and waits for it.
/// The transport matches the status line with a recursive pattern, about 400 bytes of stack
/// per character: a hostile line of the length the connection watch lets through (its cap
/// plus the buffers, a few hundred KiB at most) would overflow an ordinary thread's 8 MiB.
/// The stack is reserved, and only touched pages take memory.
constexpr std::size_t kTransportStack = std::size_t{256} << 20;

void RunWithLargeStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kTransportStack);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  if (pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0) {
    pthread_join(thread, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

FetchOutcome FetchFromUrl(const FetchRequest& request, FetchCancellation& cancellation) {
  const SplitSourceUrl parts = SplitUrl(ExpandSourceUrl(request));
  const std::string shown = DescribeSource(request.source);

  httplib::Client client(parts.schemeHostPort);
  if (!client.is_valid()) return FetchFailure("the address " + shown + " cannot be used");
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(request.timeoutSeconds));
  ConnectionWatch watch(deadline, request.maxHeaderBytes, cancellation);
  client.set_socket_options([&watch](socket_t socket) { watch.Attach(socket); });
  // The service's deadline ends a slow fetch; the transport's own limits are a little
  // longer, only so that a worker abandoned at the deadline ends by itself soon after.
  const auto timeout = std::chrono::duration<double>(request.timeoutSeconds + 1.0);
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
  client.enable_server_certificate_verification(true);

  httplib::Request post;
  post.method = "POST";
  post.path = parts.pathAndQuery;
  post.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  if (!request.apiKey.empty()) post.headers.emplace("Authorization", "Bearer " + request.apiKey);
  post.body = request.body.dump();
  // The body is gathered here rather than by the transport, so that an oversized answer
  // or an abandoned fetch stops while it streams in.
  std::string body;
  std::string refusal;
  post.response_handler = [&](const httplib::Response& response) {
    watch.HeadersDone();
    if (response.status != 200) {
      refusal = "the server at " + shown + " answered " + std::to_string(response.status);
    } else if (response.get_header_value<std::uint64_t>("Content-Length") >
               request.maxDocumentBytes) {
      refusal = TooLarge("the answer from " + shown, request.maxDocumentBytes);
    }
    return refusal.empty() && !cancellation.cancelled();
  };
  post.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    if (cancellation.cancelled()) return false;
    if (size > request.maxDocumentBytes - body.size()) {
      refusal = TooLarge("the answer from " + shown, request.maxDocumentBytes);
      return false;
    }
    body.append(data, size);
    return true;
  };
  if (cancellation.cancelled()) return FetchFailure("the fetch was cancelled");
  std::optional<httplib::Result> result;
  RunWithLargeStack([&] { result = client.send(post); });
  if (!result) return FetchFailure("the fetch could not start a thread");

  if (!refusal.empty()) return FetchFailure(refusal);
  switch (watch.ending()) {
    case ConnectionWatch::Ending::None:
      break;
    case ConnectionWatch::Ending::Cancelled:
      return FetchFailure("the fetch was cancelled");
    case ConnectionWatch::Ending::Deadline:
      return FetchFailure(
          fmt::format("no complete answer from {} within {} s", shown, request.timeoutSeconds));
    case ConnectionWatch::Ending::Headers:
      return FetchFailure(
          TooLarge("the headers of the answer from " + shown, request.maxHeaderBytes));
  }
  if (!*result) {
    return FetchFailure("no answer from " + shown + " (" + httplib::to_string(result->error()) +
                        ")");
  }
  return ParseDocument(body, shown);
}

}  // namespace

FetchOutcome FetchDocument(const FetchRequest& request, FetchCancellation& cancellation) {
  if (request.source.empty()) return FetchFailure("no source is configured");
  try {
    return IsUrlSource(request.source) ? FetchFromUrl(request, cancellation)
                                       : FetchFromFile(request.source, request.maxDocumentBytes);
  } catch (const std::exception& error) {
    // The transport may throw (allocation, system errors); a fetch must still complete.
    return FetchFailure(std::string("the fetch failed: ") + error.what());
  }
}

void StartFetchWorker(FetchRequest request, std::shared_ptr<FetchInbox> inbox) {
  // Detached: the worker shares only its inbox, so the service may end before it does.
  std::thread([request = std::move(request), inbox = std::move(inbox)] {
    inbox->Post(FetchDocument(request, inbox->cancellation));
  }).detach();
}

}  // namespace platform
