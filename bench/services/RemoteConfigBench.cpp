// The remote settings against hostile servers, as an app sees them (frames at 60 Hz,
// no waiting in the frame): how long until the fetch completes, the longest frame on the
// way, and the memory a huge answer costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/RemoteConfigService.h"
#include "tests/support/SilentPort.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

/// Peak resident memory of this process so far, in MiB.
double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

/// Fetches from `source` with the default settings and runs frames until completion;
/// reports seconds to completion and the longest frame in milliseconds.
void FetchAndReport(benchmark::State& state, const std::string& source) {
  testutil::TempFolder data;
  DataFolder::Set(data.Path());
  CaptureLog log;
  double completionSeconds = 0;
  double longestFrameMs = 0;
  for (auto _ : state) {
    Engine engine;
    RemoteConfigSettings settings;
    settings.source = source;
    RemoteConfigService::Get().Configure(settings);
    bool done = false;
    ScopedConnection connection =
        RemoteConfigService::Get().FetchCompleted.Add([&](FetchResult) { done = true; });
    const auto started = Clock::now();
    RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    while (!done && Clock::now() - started < std::chrono::seconds(30)) {
      const auto before = Clock::now();
      engine.RunFrame(1.0f / 60.0f);
      longestFrameMs = std::max(
          longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    completionSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  }
  DataFolder::Reset();
  state.counters["completion_s"] = completionSeconds;
  state.counters["longest_frame_ms"] = longestFrameMs;
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

void BM_FetchFromASilentPort(benchmark::State& state) {
  testutil::SilentPort port;
  FetchAndReport(state, port.Url());
}
BENCHMARK(BM_FetchFromASilentPort)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FetchA500MiBAnswer(benchmark::State& state) {
  httplib::Server server;
  server.Post("/config", [](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/json", [](std::size_t offset, httplib::DataSink& sink) {
          static const std::string chunk = "[" + std::string((1 << 16) - 2, ' ') + "]";
          return offset < (500u << 20) && sink.write(chunk.data(), chunk.size());
        });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  FetchAndReport(state, "http://127.0.0.1:" + std::to_string(port) + "/config");
  server.stop();
  listener.join();
}
BENCHMARK(BM_FetchA500MiBAnswer)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FetchADocumentNested120KLevels(benchmark::State& state) {
  testutil::TempFolder folder;
  const auto file = folder / "deep.json";
  std::ofstream(file) << std::string(120 * 1024, '[');
  FetchAndReport(state, file.string());
}
BENCHMARK(BM_FetchADocumentNested120KLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
