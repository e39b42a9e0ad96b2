#include "platform/services/RemoteConfigSource.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>

#include <pthread.h>

#include <fmt/format.h>
#include <httplib.h>

#include "platform/reflect/JsonText.h"
#include "platform/services/ConnectionWatch.h"

namespace platform {

namespace {

constexpr std::string_view kEnvironmentPlaceholder = "{environment}";

/// Percent-encodes everything but unreserved characters, so an environment id cannot
/// change the host, path or query of the URL it is put into.
std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct UrlParts {
  std::string schemeHostPort;
  std::string pathAndQuery;
};

UrlParts SplitUrl(const std::string& url) {
  const auto hostStart = url.find("://") + 3;
  const auto pathStart = url.find_first_of("/?", hostStart);
  if (pathStart == std::string::npos) return {url, "/"};
  std::string path = url.substr(pathStart);
  if (path.front() == '?') path.insert(0, "/");
  return {url.substr(0, pathStart), path};
}

std::string WithoutUserInfo(const std::string& schemeHostPort) {
  const auto hostStart = schemeHostPort.find("://") + 3;
  const auto at = schemeHostPort.rfind('@');
  if (at == std::string::npos || at < hostStart) return schemeHostPort;
  return schemeHostPort.substr(0, hostStart) + schemeHostPort.substr(at + 1);
}

FetchOutcome Failure(std::string cause) {
  return {false, nullptr, std::move(cause)};
}

std::string TooLarge(const std::string& what, std::size_t maxBytes) {
  return what + " is larger than " + std::to_string(maxBytes) + " bytes";
}

FetchOutcome ParseDocument(const std::string& text, const std::string& origin) {
  std::string problem;
  std::optional<nlohmann::json> document = reflect::ParseJson(text, problem);
  if (!document) {
    return Failure("the document from " + origin + " is not valid JSON (" + problem + ")");
  }
  if (!document->is_object()) {
    return Failure("the document from " + origin + " is not a JSON object");
  }
  return {true, std::move(*document), {}};
}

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
  std::string url = request.source;
  for (auto at = url.find(kEnvironmentPlaceholder); at != std::string::npos;
       at = url.find(kEnvironmentPlaceholder, at)) {
    const std::string encoded = PercentEncode(request.environmentId);
    url.replace(at, kEnvironmentPlaceholder.size(), encoded);
    at += encoded.size();
  }
  const UrlParts parts = SplitUrl(url);
  const std::string shown = DescribeSource(request.source);

  httplib::Client client(parts.schemeHostPort);
  if (!client.is_valid()) return Failure("the address " + shown + " cannot be used");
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
  if (cancellation.cancelled()) return Failure("the fetch was cancelled");
  std::optional<httplib::Result> result;
  RunWithLargeStack([&] { result = client.send(post); });
  if (!result) return Failure("the fetch could not start a thread");

  if (!refusal.empty()) return Failure(refusal);
  switch (watch.ending()) {
    case ConnectionWatch::Ending::None:
      break;
    case ConnectionWatch::Ending::Cancelled:
      return Failure("the fetch was cancelled");
    case ConnectionWatch::Ending::Deadline:
      return Failure(
          fmt::format("no complete answer from {} within {} s", shown, request.timeoutSeconds));
    case ConnectionWatch::Ending::Headers:
      return Failure(TooLarge("the headers of the answer from " + shown, request.maxHeaderBytes));
  }
  if (!*result) {
    return Failure("no answer from " + shown + " (" + httplib::to_string(result->error()) + ")");
  }
  return ParseDocument(body, shown);
}

FetchOutcome FetchFromFile(const std::string& source, std::size_t maxDocumentBytes) {
  const std::string path = source.starts_with("file://") ? source.substr(7) : source;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure("the file " + path + " cannot be read");
  // One byte more than allowed tells an oversized file from one exactly at the cap.
  std::string text(maxDocumentBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return Failure("the file " + path + " cannot be read");
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > maxDocumentBytes)
    return Failure(TooLarge("the file " + path, maxDocumentBytes));
  return ParseDocument(text, path);
}

}  // namespace

bool IsUrlSource(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

std::string DescribeSource(const std::string& source) {
  if (!IsUrlSource(source)) return source;
  return WithoutUserInfo(SplitUrl(source).schemeHostPort);
}

FetchOutcome FetchDocument(const FetchRequest& request, FetchCancellation& cancellation) {
  if (request.source.empty()) return Failure("no source is configured");
  try {
    return IsUrlSource(request.source) ? FetchFromUrl(request, cancellation)
                                       : FetchFromFile(request.source, request.maxDocumentBytes);
  } catch (const std::exception& error) {
    // The transport may throw (allocation, system errors); a fetch must still complete.
    return Failure(std::string("the fetch failed: ") + error.what());
  }
}

}  // namespace platform
