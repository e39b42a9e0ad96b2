// The desktop's transport: a blocking HTTP client on a worker thread of its own.
#include <chrono>
#include <thread>

#include <httplib.h>

#include "platform/services/FetchWorker.h"

namespace platform {
namespace {

FetchOutcome FetchFromUrl(const FetchRequest& request, FetchCancellation& cancellation) {
  const SplitSourceUrl parts = SplitUrl(ExpandSourceUrl(request));
  const std::string shown = DescribeSource(request.source);

  httplib::Client client(parts.schemeHostPort);
  if (!client.is_valid()) return FetchFailure("the address " + shown + " cannot be used");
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
  httplib::Result result = client.send(post);

  if (!refusal.empty()) return FetchFailure(refusal);
  if (!result) {
    return FetchFailure("no answer from " + shown + " (" + httplib::to_string(result.error()) +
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
