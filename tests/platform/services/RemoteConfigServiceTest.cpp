/*
 * Runs the remote configuration service against a real HTTP server on a loopback port and checks
 * which origin each fetch reports: the source's answer, the cache file of an earlier fetch, or the
 * defaults. A test sets the server's answer, points the current engine's service at a source,
 * starts a fetch and runs engine frames until the completion handler fires. The server answers on
 * threads of its own, so the answer it is set to give and the requests it records share one mutex.
 * An Engine has to exist before the service is configured, and the data folder has to be set
 * before a fetch reads or writes the cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/services/RemoteConfigService.h"
#include "tests/platform/services/ServiceTestSupport.h"
#include "tests/support/SilentPort.h"

namespace servicestest {

// Registered for reflection so that FetchConfigs can take the struct itself and send its fields as
// a JSON object; the tests also pass plain JSON for the same argument.
struct UserAttributes {
  PLATFORM_RECORD(UserAttributes)
  bool expansionFlag = false;
};
struct AppAttributes {
  PLATFORM_RECORD(AppAttributes)
  int level = 0;
  // Left empty by the tests, which expect it in the request as "" rather than left out.
  std::string appVersion;
};

}  // namespace servicestest

// The string given to Field is the key the request carries, so renaming it here changes the JSON
// that the attribute test compares.
PLATFORM_REGISTER_TYPE(servicestest::UserAttributes, "servicestest::UserAttributes") {
  type.Field("expansionFlag", &servicestest::UserAttributes::expansionFlag);
}
PLATFORM_REGISTER_TYPE(servicestest::AppAttributes, "servicestest::AppAttributes") {
  type.Field("level", &servicestest::AppAttributes::level)
      .Field("appVersion", &servicestest::AppAttributes::appVersion);
}

namespace {

using namespace platform;
using namespace std::chrono_literals;
using servicestest::TempFolder;

// Both values differ from the fallbacks the tests pass to GetBool (true) and GetInt (-1), so a
// read that falls back cannot pass for a fetched value.
const char* kGoodDocument = R"({"isStatsEnabled": false, "repeatStartLevelIndex": 2})";

/// A configuration server on a loopback port, answering POST /config/<anything> with what
/// the test sets. Requests it is told to hang on wait until released (at most 10 s).
class ConfigServer {
 public:
  // Returns once the server is running, so a test can connect to it or stop it straight away.
  ConfigServer() {
    _server.Post(R"(/config/.*)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   // Held for the whole handler, except while the hang below waits, so one request
                   // sees a consistent set of answer settings.
                   std::unique_lock lock(_mutex);
                   // Recorded before the kind of answer is chosen, so requests that hang or stream
                   // endlessly are listed too.
                   _targets.push_back(request.target);
                   _bodies.push_back(request.body);
                   _authorizations.push_back(request.get_header_value("Authorization"));
                   if (_hang) {
                     // The wait gives up the mutex, so the test can still call Stop or read the
                     // records meanwhile. The predicate covers a release that came before the wait
                     // began.
                     _released.wait_for(lock, 10s, [this] { return _release; });
                     return;
                   }
                   if (_endless) {
                     // Chunks until the client gives up (or 64 MiB, so a fault ends).
                     response.set_chunked_content_provider(
                         "application/json", [](std::size_t offset, httplib::DataSink& sink) {
                           // Each call sends 64 KiB, so the 64 MiB bound is reached after 1024
                           // chunks; returning false then breaks off the transfer. Spaces are
                           // legal JSON whitespace, so the content gives no early syntax error.
                           const std::string chunk(1 << 16, ' ');
                           return offset < (64u << 20) && sink.write(chunk.data(), chunk.size());
                         });
                     return;
                   }
                   response.status = _status;
                   response.set_content(_body, "application/json");
                 });
    // The system picks a free port, so test processes running side by side do not compete for one.
    // Binding comes before the thread starts because Url needs the number.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~ConfigServer() { Stop(); }

  void Answer(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _status = status;
    _body = std::move(body);
  }
  void Hang() {
    std::lock_guard lock(_mutex);
    _hang = true;
  }
  /// Answers with a body that never ends.
  void StreamEndlessly() {
    std::lock_guard lock(_mutex);
    _endless = true;
  }
  // Hanging handlers are released first, since the join below waits for the listening thread,
  // which in turn waits for its handlers. The joinable check lets a test stop the server itself
  // and the destructor do so again.
  void Stop() {
    {
      // Setting the flag under the mutex keeps a handler from missing the wake-up between testing
      // the predicate and going to sleep.
      std::lock_guard lock(_mutex);
      _release = true;
    }
    _released.notify_all();
    _server.stop();
    if (_thread.joinable()) _thread.join();
  }
  // The braces are left for the service to fill in: with the environment "production" the request
  // goes to /config/production.json.
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/config/{environment}.json";
  }
  // Returns a copy made under the lock, because a server thread may be appending to the vector at
  // the same time.
  std::vector<std::string> Targets() {
    std::lock_guard lock(_mutex);
    return _targets;
  }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(_mutex);
    return _bodies;
  }
  std::vector<std::string> Authorizations() {
    std::lock_guard lock(_mutex);
    return _authorizations;
  }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _released;
  int _status = 200;
  std::string _body = kGoodDocument;
  bool _hang = false;
  bool _endless = false;
  bool _release = false;
  std::vector<std::string> _targets;
  std::vector<std::string> _bodies;
  std::vector<std::string> _authorizations;
};

/// What the completion handler saw.
struct Completion {
  FetchResult result;
  bool onFrameThread = false;
  bool duringFrame = false;
  // Counts instead of flagging, so that a fetch that completes twice within one frame is noticed.
  int count = 0;
};

/// Fetches with the current engine's service and runs frames until completion (bounded
/// by 10 s of real time so a fault fails the test instead of hanging it).
class Fetcher {
 public:
  // Takes the service of the engine that is current now, so the Engine has to be built before the
  // Fetcher and outlive it.
  explicit Fetcher(Engine& engine) : _engine(engine), _service(RemoteConfigService::Get()) {
    _connection = _service.FetchCompleted.Add([this](FetchResult result) {
      _completion.result = std::move(result);
      _completion.onFrameThread = std::this_thread::get_id() == _frameThread;
      _completion.duringFrame = _inFrame;
      ++_completion.count;
    });
  }
  RemoteConfigService& service() { return _service; }

  // Clears the last completion before starting, so that the count belongs to this fetch alone.
  Completion FetchAndWait() {
    _completion = {};
    _service.FetchConfigs(nlohmann::json{{"expansionFlag", false}},
                          nlohmann::json{{"level", 0}, {"score", 0}, {"appVersion", ""}});
    return Wait();
  }

  /// Runs frames until the fetch the test started completes.
  Completion Wait() {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (_completion.count == 0 && std::chrono::steady_clock::now() < giveUp) {
      // Set just around RunFrame, so the handler can tell a delivery made by a frame from one made
      // directly inside FetchConfigs.
      _inFrame = true;
      _engine.RunFrame(0.016f);
      _inFrame = false;
      std::this_thread::sleep_for(2ms);
    }
    // Also fails when the 10 s ran out, as the count is then 0; the caller gets an empty
    // Completion back.
    EXPECT_EQ(_completion.count, 1) << "a fetch completes exactly once";
    Completion completion = _completion;
    // Cleared so that a later Wait, after a fetch the test started itself, does not return at once
    // with this result.
    _completion = {};
    return completion;
  }

 private:
  Engine& _engine;
  RemoteConfigService& _service;
  ScopedConnection _connection;
  Completion _completion;
  // Taken when the Fetcher is built, so it has to be built on the thread that runs the frames.
  std::thread::id _frameThread = std::this_thread::get_id();
  bool _inFrame = false;
};

// The members are built before the constructor's body, so the temporary folder exists when it
// becomes the data folder, and it is removed after the data folder is reset.
class RemoteConfigServiceTest : public ::testing::Test {
 protected:
  RemoteConfigServiceTest() { DataFolder::Set(data.Path()); }
  ~RemoteConfigServiceTest() override { DataFolder::Reset(); }

  /// Points the current engine's service at `source` for the environment "production".
  static void UseSource(const std::string& source, float timeoutSeconds = 3.0f,
                        std::size_t maxDocumentBytes = 1 << 20) {
    RemoteConfigSettings settings;
    settings.source = source;
    settings.timeoutSeconds = timeoutSeconds;
    settings.maxDocumentBytes = maxDocumentBytes;
    settings.apiKey = "s3cr3t-key";
    RemoteConfigService::Get().Configure(settings);
    // The environment is set apart from the settings, so a test can change it after this call and
    // keep the source.
    RemoteConfigService::Get().SetEnvironmentID("production");
  }
  std::filesystem::path CacheFile() const { return data / "remote-config-cache.json"; }

  TempFolder data;
  ConfigServer server;
};

// Each block stands for one run of the program: a new Engine with the same data folder, so only
// the cache file carries over.
TEST_F(RemoteConfigServiceTest, FetchedThenCachedThenDefaultsAcrossRuns) {
  {
    Engine engine;
    UseSource(server.Url());
    Fetcher fetcher(engine);
    CaptureLog log;
    const Completion completion = fetcher.FetchAndWait();
    EXPECT_EQ(completion.result.origin, ConfigOrigin::Remote);
    EXPECT_TRUE(completion.result.failure.empty());
    EXPECT_TRUE(completion.onFrameThread);
    EXPECT_TRUE(completion.duringFrame);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_FALSE(fetcher.service().appConfig().GetBool("isStatsEnabled", true));
    EXPECT_EQ(fetcher.service().appConfig().GetInt("repeatStartLevelIndex", -1), 2);
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
  }
  // From here on nothing listens on the port, so the later runs have to do without an answer.
  server.Stop();
  {
    Engine engine;
    UseSource(server.Url());
    Fetcher fetcher(engine);
    CaptureLog log;
    const Completion completion = fetcher.FetchAndWait();
    EXPECT_EQ(completion.result.origin, ConfigOrigin::Cached);
    EXPECT_EQ(fetcher.service().appConfig().GetInt("repeatStartLevelIndex", -1), 2);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "no answer from http://127.0.0.1:"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "cached by an earlier run"));
  }
  // With neither server nor cache, the defaults are what is left, and the key is absent rather
  // than holding the old 2.
  std::filesystem::remove(CacheFile());
  {
    Engine engine;
    UseSource(server.Url());
    Fetcher fetcher(engine);
    CaptureLog log;
    const Completion completion = fetcher.FetchAndWait();
    EXPECT_EQ(completion.result.origin, ConfigOrigin::Default);
    EXPECT_FALSE(fetcher.service().appConfig().HasKey("repeatStartLevelIndex"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "using defaults"));
  }
}

// The key has to reach the server in the Authorization header, yet show up in neither the log nor
// the cache file.
TEST_F(RemoteConfigServiceTest, SendsEnvironmentAttributesAndKeyButNeverLogsOrCachesTheKey) {
  Engine engine;
  UseSource(server.Url());
  // Holds characters with a meaning in a URL. In the target "/" becomes %2F, "?" becomes %3F and
  // "=" becomes %3D, so the id stays one path segment; the JSON body carries it unescaped.
  RemoteConfigService::Get().SetEnvironmentID("beta/../admin?x=1");
  Fetcher fetcher(engine);
  CaptureLog log;
  servicestest::AppAttributes app;
  app.level = 4;
  fetcher.service().FetchConfigs(servicestest::UserAttributes{}, app);
  ASSERT_EQ(fetcher.Wait().result.origin, ConfigOrigin::Remote);

  ASSERT_EQ(server.Targets().size(), 1u);
  EXPECT_EQ(server.Targets()[0], "/config/beta%2F..%2Fadmin%3Fx%3D1.json")
      << "the environment id selects the document and cannot change the path";
  const auto body = nlohmann::json::parse(server.Bodies()[0]);
  EXPECT_EQ(body["environmentId"], "beta/../admin?x=1");
  EXPECT_EQ(body["userAttributes"], nlohmann::json({{"expansionFlag", false}}));
  EXPECT_EQ(body["appAttributes"], nlohmann::json({{"level", 4}, {"appVersion", ""}}));
  EXPECT_EQ(server.Authorizations()[0], "Bearer s3cr3t-key");

  // The second fetch fails on purpose, so that the warning, which names the source, is searched
  // for the key as well.
  server.Stop();
  fetcher.FetchAndWait();
  for (const LogEntry& entry : log.Entries()) {
    EXPECT_EQ(entry.message.find("s3cr3t"), std::string::npos) << entry.message;
  }
  EXPECT_EQ(servicestest::ReadBytes(CacheFile()).find("s3cr3t"), std::string::npos);
}

// The timeout of 0.3 s lies far below the 10 s the server hangs, so it is the client that ends the
// fetch. No cache exists yet, hence the default origin.
TEST_F(RemoteConfigServiceTest, AHangingServerCompletesByTheTimeout) {
  Engine engine;
  UseSource(server.Url(), 0.3f);
  server.Hang();
  Fetcher fetcher(engine);
  CaptureLog log;
  const auto started = std::chrono::steady_clock::now();
  const Completion completion = fetcher.FetchAndWait();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms) << "not before the timeout";
  EXPECT_EQ(completion.result.origin, ConfigOrigin::Default);
  EXPECT_TRUE(completion.onFrameThread);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "within 0.3 s"));
  EXPECT_FALSE(fetcher.service().fetching());
}

TEST_F(RemoteConfigServiceTest, ABadAnswerKeepsTheCache) {
  struct Case {
    int status;
    std::string body;
    const char* cause;
  };
  // The 500 carries a good document, so its status alone rules it out. The nested body is 2007
  // bytes long, under the limit of 4096, so its depth is what fails. The last one would parse, but
  // 5000 leading spaces put it over the limit.
  const Case cases[] = {
      {200, "[1, 2, 3]", "is not a JSON object"},
      {200, "{\"isStatsEnabled\": tru", "is not valid JSON"},
      {200, "", "is not valid JSON"},
      {500, kGoodDocument, "answered 500"},
      {404, "{}", "answered 404"},
      // Copying a document nested deep enough overflows the stack.
      {200, "{\"a\": " + std::string(1000, '[') + std::string(1000, ']') + "}",
       "nested deeper than 128 levels"},
      {200, std::string(5000, ' ') + kGoodDocument, "is larger than 4096 bytes"},
  };
  Engine engine;
  UseSource(server.Url(), 3.0f, 4096);
  Fetcher fetcher(engine);
  // Fills the cache with a good document, which each bad answer below must leave byte for byte as
  // it is.
  ASSERT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Remote);
  const std::string goodCache = servicestest::ReadBytes(CacheFile());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    server.Answer(c.status, c.body);
    // A new capture for each case, so that the count of one warning covers this answer alone.
    CaptureLog log;
    const Completion completion = fetcher.FetchAndWait();
    EXPECT_EQ(completion.result.origin, ConfigOrigin::Cached);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, c.cause));
    EXPECT_EQ(servicestest::ReadBytes(CacheFile()), goodCache);
    EXPECT_EQ(fetcher.service().appConfig().GetInt("repeatStartLevelIndex", -1), 2);
  }
}

// The limit is 1048576 bytes, which 16 chunks of 64 KiB reach exactly and the 17th exceeds. The
// warning must name the size, not the 5 s timeout.
TEST_F(RemoteConfigServiceTest, AnEndlessAnswerIsRefusedWhileItStreamsAndNeverCached) {
  Engine engine;
  UseSource(server.Url(), 5.0f, 1 << 20);
  Fetcher fetcher(engine);
  ASSERT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Remote);
  const std::string goodCache = servicestest::ReadBytes(CacheFile());
  server.StreamEndlessly();
  CaptureLog log;
  const Completion completion = fetcher.FetchAndWait();
  EXPECT_EQ(completion.result.origin, ConfigOrigin::Cached);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "is larger than 1048576 bytes"));
  EXPECT_EQ(servicestest::ReadBytes(CacheFile()), goodCache);
}

TEST_F(RemoteConfigServiceTest, AConnectionThatNeverCompletesFreezesNoFrameAndNeverDeliversLate) {
  platform::testutil::SilentPort port;
  // Held by pointer so that the test can destroy the engine at a chosen moment and time it.
  auto engine = std::make_unique<Engine>();
  UseSource(port.Url(), 0.5f);
  int completions = 0;
  ScopedConnection counted =
      RemoteConfigService::Get().FetchCompleted.Add([&](FetchResult) { ++completions; });
  CaptureLog log;
  std::chrono::steady_clock::duration longestFrame{};
  const auto runFrames = [&](std::chrono::steady_clock::duration span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const auto before = std::chrono::steady_clock::now();
      engine->RunFrame(0.016f);
      longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - before);
      std::this_thread::sleep_for(5ms);
    }
  };
  // Twice in a row: the second fetch starts while the first worker may still be stuck.
  for (int fetch = 1; fetch <= 2; ++fetch) {
    RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    // 800 ms leaves 300 ms beyond the 0.5 s timeout for the completion to be delivered in a frame.
    runFrames(800ms);
    EXPECT_EQ(completions, fetch);
  }
  // Runs on well past both timeouts, so that a late result from either worker would still be
  // counted.
  runFrames(1500ms);
  EXPECT_EQ(completions, 2) << "an abandoned worker delivers nothing";
  // The bound is half the timeout, so a frame that waited for the whole fetch would exceed it.
  EXPECT_LT(longestFrame, 250ms) << "the frame thread waited on the network";
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "within 0.5 s"));

  // Leaves a fetch running while the engine is destroyed: quitting may wait for it up to
  // kQuitWait, with 250 ms allowed for the rest.
  RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
  const auto quitting = std::chrono::steady_clock::now();
  engine.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - quitting, RemoteConfigService::kQuitWait + 250ms);
}

TEST_F(RemoteConfigServiceTest, ALinkAtTheCacheIsNeitherReadNorWrittenThrough) {
  TempFolder outside;
  const auto victim = outside / "victim.json";
  // Written as a cache for the very environment UseSource sets, so following the link would give
  // the origin Cached instead of Default.
  servicestest::WriteBytes(victim, R"({"environment": "production", "document": {"a": 1}})");
  std::filesystem::create_symlink(victim, CacheFile());
  Engine engine;
  UseSource(server.Url());
  Fetcher fetcher(engine);
  server.Answer(500, "{}");
  CaptureLog log;
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Default);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "is a symbolic link"));

  // A good answer has to be stored without touching the link's target: the path is no longer a
  // link afterwards, and the victim keeps its bytes.
  server.Answer(200, kGoodDocument);
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Remote);
  EXPECT_FALSE(std::filesystem::is_symlink(CacheFile()));
  EXPECT_EQ(servicestest::ReadBytes(victim),
            R"({"environment": "production", "document": {"a": 1}})");
}

TEST_F(RemoteConfigServiceTest, CacheOfAnotherEnvironmentOrUnreadableCacheDoesNotApply) {
  Engine engine;
  UseSource(server.Url());
  Fetcher fetcher(engine);
  ASSERT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Remote);
  server.Stop();
  CaptureLog log;

  // The cache was written for "production", so it must not serve another environment even though
  // the server is gone.
  RemoteConfigService::Get().SetEnvironmentID("staging");
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Default);

  servicestest::WriteBytes(CacheFile(), "{not json");
  // Back to the environment the cache was made for, so that the broken text is the one reason left
  // to refuse it.
  RemoteConfigService::Get().SetEnvironmentID("production");
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Default);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "is unreadable"));
}

// A plain path works as a source too, and a document read from it counts as Remote and is cached
// like a fetched one.
TEST_F(RemoteConfigServiceTest, LocalFileSource) {
  Engine engine;
  const auto file = data / "settings.json";
  servicestest::WriteBytes(file, R"({"touchToolsEnabled": false})");
  UseSource(file.string());
  Fetcher fetcher(engine);
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Remote);
  EXPECT_FALSE(fetcher.service().appConfig().GetBool("touchToolsEnabled", true));

  // The cache written from settings.json still applies, so changing the source within one
  // environment does not discard it.
  UseSource((data / "missing.json").string());
  CaptureLog log;
  EXPECT_EQ(fetcher.FetchAndWait().result.origin, ConfigOrigin::Cached);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "missing.json cannot be read"));
}

// With waitInFrame the result must be there after exactly one frame, so the test calls RunFrame
// itself instead of using Fetcher, which loops. Three fresh engines make a result that depends on
// thread timing more likely to show.
TEST_F(RemoteConfigServiceTest, WaitingInFrameCompletesInTheNextFrameEveryTime) {
  const auto file = data / "settings.json";
  servicestest::WriteBytes(file, R"({"isStatsEnabled": false})");
  for (int run = 0; run < 3; ++run) {
    Engine engine;
    RemoteConfigSettings settings;
    settings.source = file.string();
    settings.waitInFrame = true;
    RemoteConfigService::Get().Configure(settings);
    int completions = 0;
    // Starts at -1 because 0 is the number of the first frame, and so the value expected.
    std::int64_t frame = -1;
    ScopedConnection connection = RemoteConfigService::Get().FetchCompleted.Add([&](FetchResult) {
      ++completions;
      frame = engine.time().frameCount;
    });
    RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
    engine.RunFrame(0.016f);
    EXPECT_EQ(completions, 1) << "run " << run;
    EXPECT_EQ(frame, 0) << "delivered in the first frame's input phase";
  }
}

TEST_F(RemoteConfigServiceTest, MisuseIsRefused) {
  Engine engine;
  UseSource(server.Url());
  CaptureLog log;
  RemoteConfigSettings bad;
  bad.timeoutSeconds = 0;
  RemoteConfigService::Get().Configure(bad);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "timeout must be above 0"));
  // Made valid again so that the second refusal can only concern the document size.
  bad.timeoutSeconds = 1;
  bad.maxDocumentBytes = 0;
  RemoteConfigService::Get().Configure(bad);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "largest document must be above 0"));
  // A refused Configure changes nothing: the source set before both calls is still in place.
  EXPECT_EQ(RemoteConfigService::Get().settings().source, server.Url());

  // Keeps the first fetch in progress, so that the second call meets one already running.
  server.Hang();
  RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
  RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "already running"));
}

}  // namespace
