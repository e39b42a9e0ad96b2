#include "platform/services/RemoteConfigSource.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include <httplib.h>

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

FetchOutcome ParseDocument(const std::string& text, const std::string& origin) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return Failure("the document from " + origin + " is not valid JSON");
  if (!document.is_object()) {
    return Failure("the document from " + origin + " is not a JSON object");
  }
  return {true, std::move(document), {}};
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
  // The service's deadline is what ends a slow fetch (and it cancels the transfer); the
  // transport's own limits are a little longer, only so a worker never outlives it by much.
  const auto timeout = std::chrono::duration<double>(request.timeoutSeconds + 1.0);
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
  client.enable_server_certificate_verification(true);
  httplib::Headers headers{{"Accept", "application/json"}};
  if (!request.apiKey.empty()) headers.emplace("Authorization", "Bearer " + request.apiKey);

  cancellation.Attach([&client] { client.stop(); });
  if (cancellation.cancelled()) {
    cancellation.Clear();
    return Failure("the fetch was cancelled");
  }
  httplib::Result result =
      client.Post(parts.pathAndQuery, headers, request.body.dump(), "application/json");
  cancellation.Clear();

  if (!result) {
    return Failure("no answer from " + shown + " (" + httplib::to_string(result.error()) + ")");
  }
  if (result->status != 200) {
    return Failure("the server at " + shown + " answered " + std::to_string(result->status));
  }
  return ParseDocument(result->body, shown);
}

FetchOutcome FetchFromFile(const std::string& source) {
  const std::string path = source.starts_with("file://") ? source.substr(7) : source;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure("the file " + path + " cannot be read");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseDocument(text, path);
}

}  // namespace

void FetchCancellation::Cancel() {
  std::lock_guard lock(_mutex);
  _cancelled = true;
  if (_stop) _stop();
}

bool FetchCancellation::cancelled() const {
  std::lock_guard lock(_mutex);
  return _cancelled;
}

void FetchCancellation::Attach(std::function<void()> stop) {
  std::lock_guard lock(_mutex);
  _stop = std::move(stop);
}

void FetchCancellation::Clear() {
  std::lock_guard lock(_mutex);
  _stop = nullptr;
}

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
                                       : FetchFromFile(request.source);
  } catch (const std::exception& error) {
    // The transport may throw (allocation, system errors); a fetch must still complete.
    return Failure(std::string("the fetch failed: ") + error.what());
  }
}

}  // namespace platform
