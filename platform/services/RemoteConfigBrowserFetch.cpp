// The browser build's transport: the browser's own fetch, asynchronous (the page has one
// thread and no sockets). Its callbacks run on the frame thread between frames and post
// into the inbox as the desktop's worker does; the cap, timeout and document rules are the
// shared ones of RemoteConfigSource.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/FetchWorker.h"

namespace platform {
namespace {

/// One fetch in flight: what its callbacks need, alive until the fetch is closed.
struct BrowserFetch {
  std::shared_ptr<FetchInbox> inbox;
  std::string shown;
  std::size_t maxDocumentBytes = 0;
  std::string body;
  std::vector<std::string> headerTexts;
  std::vector<const char*> headers;
  bool posted = false;
  bool closing = false;

  void Post(FetchOutcome outcome) {
    if (posted) return;
    posted = true;
    inbox->Post(std::move(outcome));
  }
};

BrowserFetch& Of(emscripten_fetch_t* fetch) {
  return *static_cast<BrowserFetch*>(fetch->userData);
}

// Closing a fetch in flight does not stop the browser's request; this does, and the
// request then calls nothing more.
EM_JS(void, AbortRequest, (unsigned id), {
  const request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

/// Frees the fetch and its state. Closing calls the error handler again when the fetch
/// was still in flight; `closing` makes that call a no-op.
void Close(emscripten_fetch_t* fetch) {
  BrowserFetch* state = &Of(fetch);
  state->closing = true;
  emscripten_fetch_close(fetch);
  delete state;
}

FetchOutcome OutcomeOf(emscripten_fetch_t* fetch) {
  const BrowserFetch& state = Of(fetch);
  if (fetch->status == 0) return FetchFailure("no answer from " + state.shown);
  if (fetch->status != 200) {
    return FetchFailure("the server at " + state.shown + " answered " +
                        std::to_string(fetch->status));
  }
  if (fetch->numBytes > state.maxDocumentBytes) {
    return FetchFailure(TooLarge("the answer from " + state.shown, state.maxDocumentBytes));
  }
  return ParseDocument(std::string(fetch->data, static_cast<std::size_t>(fetch->numBytes)),
                       state.shown);
}

void OnDone(emscripten_fetch_t* fetch) {
  if (Of(fetch).closing) return;
  Of(fetch).Post(OutcomeOf(fetch));
  Close(fetch);
}

// An oversized or abandoned answer stops while it streams in, as on the desktop.
void OnProgress(emscripten_fetch_t* fetch) {
  BrowserFetch& state = Of(fetch);
  if (state.closing) return;
  const std::uint64_t seen = std::max(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
  if (seen > state.maxDocumentBytes) {
    state.Post(FetchFailure(TooLarge("the answer from " + state.shown, state.maxDocumentBytes)));
  } else if (state.inbox->cancellation.cancelled()) {
    state.Post(FetchFailure("the fetch was cancelled"));
  } else {
    return;
  }
  AbortRequest(fetch->id);
  Close(fetch);
}

}  // namespace

void StartFetchWorker(FetchRequest request, std::shared_ptr<FetchInbox> inbox) {
  if (request.source.empty()) {
    inbox->Post(FetchFailure("no source is configured"));
    return;
  }
  if (!IsUrlSource(request.source)) {
    inbox->Post(FetchFromFile(request.source, request.maxDocumentBytes));
    return;
  }
  auto* state = new BrowserFetch{.inbox = std::move(inbox),
                                 .shown = DescribeSource(request.source),
                                 .maxDocumentBytes = request.maxDocumentBytes,
                                 .body = request.body.dump()};
  state->headerTexts = {"Accept", "application/json", "Content-Type", "application/json"};
  if (!request.apiKey.empty()) {
    state->headerTexts.insert(state->headerTexts.end(),
                              {"Authorization", "Bearer " + request.apiKey});
  }
  for (const std::string& text : state->headerTexts) state->headers.push_back(text.c_str());
  state->headers.push_back(nullptr);

  emscripten_fetch_attr_t attributes;
  emscripten_fetch_attr_init(&attributes);
  std::strcpy(attributes.requestMethod, "POST");
  attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attributes.requestHeaders = state->headers.data();
  attributes.requestData = state->body.data();
  attributes.requestDataSize = state->body.size();
  // The service's deadline ends a slow fetch; the browser's own limit is a little longer,
  // only so that an abandoned fetch ends by itself soon after.
  attributes.timeoutMSecs = static_cast<unsigned long>((request.timeoutSeconds + 1.0f) * 1000.0f);
  attributes.userData = state;
  attributes.onsuccess = OnDone;
  attributes.onerror = OnDone;
  attributes.onprogress = OnProgress;
  emscripten_fetch(&attributes, ExpandSourceUrl(request).c_str());
}

}  // namespace platform
