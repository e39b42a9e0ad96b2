#pragma once
// A loopback HTTP server that answers configuration requests only once the test releases
// it, so a test decides at which moment of game time a fetch completes.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace framework_test {

class GatedConfigServer {
 public:
  explicit GatedConfigServer(nlohmann::json document) : _document(std::move(document)) {
    _server.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return _released || _stopping; });
      response.set_content(_document.dump(), "application/json");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    // Stopping a server that has not started listening yet would not stop it.
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~GatedConfigServer() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _changed.notify_all();
    _server.stop();
    _thread.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/{environment}"; }
  /// Lets the waiting request (and every later one) be answered.
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _changed.notify_all();
  }

 private:
  nlohmann::json _document;
  httplib::Server _server;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _released = false;
  bool _stopping = false;
  int _port = 0;
  std::thread _thread;
};

}  // namespace framework_test
