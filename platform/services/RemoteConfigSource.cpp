#include "platform/services/RemoteConfigSource.h"

#include <fstream>

#include "platform/reflect/JsonText.h"
#include "platform/services/FetchWorker.h"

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

std::string WithoutUserInfo(const std::string& schemeHostPort) {
  const auto hostStart = schemeHostPort.find("://") + 3;
  const auto at = schemeHostPort.rfind('@');
  if (at == std::string::npos || at < hostStart) return schemeHostPort;
  return schemeHostPort.substr(0, hostStart) + schemeHostPort.substr(at + 1);
}

}  // namespace

FetchOutcome FetchFailure(std::string cause) {
  return {false, nullptr, std::move(cause)};
}

std::string TooLarge(const std::string& what, std::size_t maxBytes) {
  return what + " is larger than " + std::to_string(maxBytes) + " bytes";
}

FetchOutcome ParseDocument(const std::string& text, const std::string& origin) {
  std::string problem;
  std::optional<nlohmann::json> document = reflect::ParseJson(text, problem);
  if (!document) {
    return FetchFailure("the document from " + origin + " is not valid JSON (" + problem + ")");
  }
  if (!document->is_object()) {
    return FetchFailure("the document from " + origin + " is not a JSON object");
  }
  return {true, std::move(*document), {}};
}

std::string ExpandSourceUrl(const FetchRequest& request) {
  std::string url = request.source;
  for (auto at = url.find(kEnvironmentPlaceholder); at != std::string::npos;
       at = url.find(kEnvironmentPlaceholder, at)) {
    const std::string encoded = PercentEncode(request.environmentId);
    url.replace(at, kEnvironmentPlaceholder.size(), encoded);
    at += encoded.size();
  }
  return url;
}

SplitSourceUrl SplitUrl(const std::string& url) {
  const auto hostStart = url.find("://") + 3;
  const auto pathStart = url.find_first_of("/?", hostStart);
  if (pathStart == std::string::npos) return {url, "/"};
  std::string path = url.substr(pathStart);
  if (path.front() == '?') path.insert(0, "/");
  return {url.substr(0, pathStart), path};
}

FetchOutcome FetchFromFile(const std::string& source, std::size_t maxDocumentBytes) {
  const std::string path = source.starts_with("file://") ? source.substr(7) : source;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FetchFailure("the file " + path + " cannot be read");
  // One byte more than allowed tells an oversized file from one exactly at the cap.
  std::string text(maxDocumentBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return FetchFailure("the file " + path + " cannot be read");
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > maxDocumentBytes)
    return FetchFailure(TooLarge("the file " + path, maxDocumentBytes));
  return ParseDocument(text, path);
}

bool IsUrlSource(const std::string& source) {
  return source.starts_with("http://") || source.starts_with("https://");
}

std::string DescribeSource(const std::string& source) {
  if (!IsUrlSource(source)) return source;
  return WithoutUserInfo(SplitUrl(source).schemeHostPort);
}

void FetchInbox::Post(FetchOutcome result) {
  {
    std::lock_guard lock(mutex);
    if (!cancellation.cancelled()) outcome = std::move(result);
    workerDone = true;
  }
  changed.notify_all();
}

}  // namespace platform
