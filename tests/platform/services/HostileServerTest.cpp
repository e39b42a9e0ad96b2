// A settings server that never ends its status line or headers, or trickles them: the
// fetch stops at the header cap or at its deadline, and reads no more than a bound.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/services/RemoteConfigSource.h"

namespace {

using namespace std::chrono_literals;
using platform::FetchCancellation;
using platform::FetchDocument;
using platform::FetchOutcome;
using platform::FetchRequest;

enum class Mode {
  EndlessStatusLine,
  EndlessHeaderLine,
  EndlessHeaders,
  TrickledHeaders,
  LongStatusLineThenClose
};

/// A loopback server that answers one connection the hostile way of its mode, counting
/// what it manages to send, until the client goes away (or 512 MiB, so a fault ends).
class HostileServer {
 public:
  explicit HostileServer(Mode mode) : _mode(mode) {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size);
    _port = ntohs(address.sin_port);
    listen(_listener, 4);
    _thread = std::thread([this] { Serve(); });
  }
  ~HostileServer() {
    Stop();
    _thread.join();
    close(_listener);
  }
  /// Ends the answer: the client sees the connection close.
  void Stop() { _stop = true; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }
  std::size_t sent() const { return _sent; }

 private:
  void Serve() {
    pollfd waiting{_listener, POLLIN, 0};
    while (!_stop && poll(&waiting, 1, 20) == 0) {
    }
    if (_stop) return;
    const int client = accept(_listener, nullptr, nullptr);
    const int buffer = 64 * 1024;
    setsockopt(client, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    // Sends give up now and then, so that Stop is seen while a client reads nothing.
    const timeval wait{0, 100000};
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    char request[4096];
    recv(client, request, sizeof request, 0);
    const std::string opening =
        _mode == Mode::EndlessStatusLine || _mode == Mode::LongStatusLineThenClose ? "HTTP/1.1 200 "
        : _mode == Mode::EndlessHeaderLine ? "HTTP/1.1 200 OK\r\nX-Long: "
                                           : "HTTP/1.1 200 OK\r\n";
    Send(client, opening);
    if (_mode == Mode::LongStatusLineThenClose) {
      // Within the cap and its buffers, ended: the transport parses all of it.
      Send(client, std::string(100000, 'a') + "\r\n");
      close(client);
      return;
    }
    for (int line = 0; !_stop && _sent < (512u << 20); ++line) {
      std::string chunk;
      if (_mode == Mode::EndlessHeaders) {
        for (int i = 0; i < 1000; ++i) chunk += "X-" + std::to_string(line * 1000 + i) + ": v\r\n";
      } else if (_mode == Mode::TrickledHeaders) {
        chunk = "X-" + std::to_string(line) + ": v\r\n";
        std::this_thread::sleep_for(50ms);
      } else {
        chunk.assign(64 * 1024, 'a');
      }
      if (!Send(client, chunk)) break;
    }
    close(client);
  }
  bool Send(int client, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written = send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (written < 0 && (errno == EAGAIN || errno == EINTR) && !_stop) continue;
      if (written <= 0) return false;
      done += static_cast<std::size_t>(written);
      _sent += static_cast<std::size_t>(written);
    }
    return true;
  }

  Mode _mode;
  int _listener = -1;
  int _port = 0;
  std::thread _thread;
  std::atomic<bool> _stop = false;
  std::atomic<std::size_t> _sent = 0;
};

TEST(HostileServerTest, HeadersStopAtTheirCapOrAtTheDeadlineWhateverThePhase) {
  struct Case {
    const char* name;
    Mode mode;
    const char* failure;
  };
  const Case cases[] = {
      {"endless status line", Mode::EndlessStatusLine, "headers of the answer"},
      {"endless header line", Mode::EndlessHeaderLine, "headers of the answer"},
      {"endless headers", Mode::EndlessHeaders, "headers of the answer"},
      {"trickled headers", Mode::TrickledHeaders, "no complete answer from"},
      {"long status line, then the end", Mode::LongStatusLineThenClose, "no answer from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileServer server(c.mode);
    FetchRequest request;
    request.source = server.Url();
    request.timeoutSeconds = 1.5f;
    FetchCancellation cancellation;
    auto fetch =
        std::async(std::launch::async, [&] { return FetchDocument(request, cancellation); });
    // Bounded wait, so that a worker that keeps reading fails the test instead of hanging it.
    if (fetch.wait_for(4s) != std::future_status::ready) {
      server.Stop();
      ADD_FAILURE() << "still reading after 4 s, " << server.sent() << " bytes in";
      continue;
    }
    const FetchOutcome outcome = fetch.get();
    EXPECT_FALSE(outcome.fetched);
    EXPECT_NE(outcome.failure.find(c.failure), std::string::npos) << outcome.failure;
    // What was sent bounds what the client read: the cap, both socket buffers and what
    // one check interval lets through.
    EXPECT_LT(server.sent(), 16u << 20) << server.sent();
  }
}

}  // namespace
