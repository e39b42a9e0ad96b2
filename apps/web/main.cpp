// The player in a browser: the boot scene on a canvas that fills the page, played by
// touch, mouse or keys. The data folder is the page's persisted folder, so progress
// outlives a reload. Settings come from the page's address:
//   ?seed=N               seed of the engine's random stream
//   ?frames=N&delta=S     run N frames of S seconds each (default 1/60), unpaced, then stop
//                         (a run that repeats exactly, as the desktop player's --frames)
//   ?remote-config=URL    remote settings from an http(s) URL (or a file of the page's
//                         file system)
//   ?scene=PATH or ?build-index=N   start in another scene
//   ?pixel-ratio=R        canvas pixels per CSS pixel (default: the device's)
//   ?hold=1               run frames only when the page allows them (ropefield_run_frames),
//                         so that a test puts each input event into a frame it chooses
// The page reads how the run goes from window.ropefield (see Publish).
#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/core/CoreManager.h"
#include "framework/core/StatsManager.h"
#include "framework/rank/Rank.h"
#include "game/gameplay/GameFigures.h"
#include "platform/app/AppSession.h"
#include "platform/backend/web/PersistedFolder.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/backend/web/WebLog.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/services/EventLog.h"
#include "platform/services/RemoteConfigService.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kContentFolder = "/content";

struct WebRun {
  platform::AppOptions options;
  int frames = 0;
  float delta = 1.0f / 60.0f;
  std::unique_ptr<platform::AppSession> session;
  platform::WebBackend* backend = nullptr;
  platform::PersistedFolder storage;
  platform::WebLogSink log;
  platform::WebSettings page;
  int frame = 0;
  double launchMs = 0;
  bool hold = false;
  int allowedFrames = 0;
};

WebRun& Run() {
  static WebRun run;
  return run;
}

// The page address's query as a JSON object of texts.
EM_JS(char*, PageQuery, (), {
  const values = {};
  new URLSearchParams(location.search).forEach(function(value, key) { values[key] = value; });
  const text = JSON.stringify(values);
  const bytes = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(bytes);
  stringToUTF8(text, buffer, bytes);
  return buffer;
});

EM_JS(void, PublishJson, (const char* text), {
  window.ropefield = Object.assign(window.ropefield || {}, JSON.parse(UTF8ToString(text)));
});

void Publish(const nlohmann::json& values) {
  PublishJson(values.dump().c_str());
}

/// A whole number from the query, or nothing with an error naming the option.
std::optional<long long> Whole(const nlohmann::json& query, const char* name, long long low,
                               long long high) {
  const std::string text = query[name].get<std::string>();
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || value < low || value > high) {
    platform::Log::Error("Page address: " + std::string(name) + "=" + text +
                         " is not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + "; it is ignored");
    return std::nullopt;
  }
  return value;
}

void ReadQuery(WebRun& run) {
  std::string problem;
  char* text = PageQuery();
  const nlohmann::json query = nlohmann::json::parse(text);
  free(text);
  if (query.contains("seed")) {
    if (auto seed = Whole(query, "seed", 0, 0xFFFFFFFFLL)) {
      run.options.seed = static_cast<std::uint32_t>(*seed);
    }
  }
  if (query.contains("frames")) {
    if (auto frames = Whole(query, "frames", 0, 1 << 30)) run.frames = static_cast<int>(*frames);
  }
  if (query.contains("delta")) {
    const std::string delta = query["delta"].get<std::string>();
    char* end = nullptr;
    const float seconds = std::strtof(delta.c_str(), &end);
    if (end == delta.c_str() || *end != '\0' || !(seconds > 0 && seconds <= 1)) {
      platform::Log::Error("Page address: delta=" + delta +
                           " is not a number of seconds above 0 and at most 1; it is ignored");
    } else {
      run.delta = seconds;
    }
  }
  if (query.contains("remote-config")) {
    run.options.remoteConfig = query["remote-config"].get<std::string>();
  }
  if (query.contains("pixel-ratio")) {
    const std::string ratio = query["pixel-ratio"].get<std::string>();
    char* end = nullptr;
    const double value = std::strtod(ratio.c_str(), &end);
    if (end == ratio.c_str() || *end != '\0' || !(value >= 0.25 && value <= 4)) {
      platform::Log::Error("Page address: pixel-ratio=" + ratio +
                           " is not a number from 0.25 to 4; the device's ratio is used");
    } else {
      run.page.pixelRatio = value;
    }
  }
  run.hold = query.contains("hold") && query["hold"] == "1";
  if (query.contains("scene")) run.options.scene = query["scene"].get<std::string>();
  if (query.contains("build-index")) {
    if (auto index = Whole(query, "build-index", 0, 1000)) {
      run.options.buildIndex = static_cast<int>(*index);
    }
  }
}

/// What a page (or a test) reads of the run: the session, the rank levels, whether the
/// statistics overlay is up (remote settings can remove it) and the game's figures.
nlohmann::json Report() {
  nlohmann::json report = {{"frame", Run().frame}};
  if (auto* core = Managers::CoreManager::Instance()) {
    report["session"] = {{"level", core->Level()},
                         {"gameMoney", core->GameMoney()},
                         {"isGameStarted", core->IsGameStarted()}};
  }
  nlohmann::json ranks = nlohmann::json::object();
  for (const auto& rank : Rank::Ranks()) {
    if (rank) ranks[rank->guid] = rank->Level();
  }
  report["ranks"] = ranks;
  report["statsOverlay"] = platform::FindObjectOfType<Managers::StatsManager>() != nullptr;
  if (auto game = Game::GameFigures()) report["game"] = *game;
  report["log"] = {{"warning", platform::Log::Count(platform::LogLevel::Warning)},
                   {"error", platform::Log::Count(platform::LogLevel::Error)}};
  return report;
}

void Frame() {
  WebRun& run = Run();
  if (run.backend->hidden()) {
    run.storage.FlushIfWritten();
    return;
  }
  // A repeatable run holds its frames back until the fetch can complete, as the desktop
  // waits for it inside the frame: the page's one thread must not block.
  auto& remote = platform::RemoteConfigService::Get();
  if (run.options.waitForRemoteConfigInFrame && remote.fetching() && !remote.completionDue()) {
    return;
  }
  if (run.hold) {
    if (run.allowedFrames == 0) return;
    --run.allowedFrames;
  }
  const double begin = emscripten_get_now();
  run.session->RunFrame();
  run.storage.FlushIfWritten();
  // The frame's CPU part: the browser draws the GL calls later, in its GPU process.
  const double cpuMs = emscripten_get_now() - begin;
  if (++run.frame == 1) {
    // The page's clock starts when the page was opened: download, compile and start-up
    // are in it.
    const double ms = emscripten_get_now();
    platform::Log::Info("play: first frame drawn " + std::to_string(ms) +
                        " ms after the page opened (" + std::to_string(ms - run.launchMs) +
                        " ms after the program started)");
    Publish({{"firstFrameMs", ms}});
  }
  Publish({{"frame", run.frame}, {"frameCpuMs", cpuMs}});
  if (run.frames > 0 && run.frame >= run.frames) {
    emscripten_cancel_main_loop();
    Publish({{"done", true}, {"report", Report()}});
  }
}

void Start(const char* storageError) {
  WebRun& run = Run();
  if (storageError && *storageError) {
    platform::Log::Warning(std::string("The data folder is not kept by this browser (") +
                           storageError + "); progress lasts until the page is closed");
  }
  std::string error;
  auto backend = platform::WebBackend::Open(run.page, error);
  if (!backend) {
    platform::Log::Error("play: " + error);
    Publish({{"failed", error}});
    return;
  }
  run.backend = backend.get();
  if (run.frames > 0) {
    backend->UseFixedDelta(run.delta);
    run.options.waitForRemoteConfigInFrame = true;
  }
  platform::EventLog::Use(std::make_shared<platform::WebEventSink>(
      std::filesystem::path(kDataFolder) / platform::EventLog::kFileName));
  run.session = std::make_unique<platform::AppSession>(run.options, std::move(backend));
  if (!run.session->started()) {
    Publish({{"failed", "the first scene did not load"}});
    return;
  }
  Publish({{"ready", true}, {"frame", 0}});
  emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace

/// With ?hold=1: lets `count` more frames run (one per animation frame of the page).
extern "C" EMSCRIPTEN_KEEPALIVE void ropefield_run_frames(int count) {
  if (count > 0) Run().allowedFrames += count;
}

/// The page calls it for a report at any time (tests, between frames).
extern "C" EMSCRIPTEN_KEEPALIVE void ropefield_publish_report() {
  Publish({{"report", Report()}});
}

int main() {
  WebRun& run = Run();
  run.launchMs = emscripten_get_now();
  platform::Log::SetConsoleEnabled(false);
  platform::Log::AddSink(&run.log);
  run.options.contentDir = kContentFolder;
  run.options.dataDir = kDataFolder;
  ReadQuery(run);
  platform::PersistedFolder::Mount(kDataFolder, Start);
  return 0;
}
