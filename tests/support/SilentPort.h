#pragma once
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::testutil {

/// A loopback port whose accept queue is full, so a new connection neither completes
/// nor fails: the peer's handshake is dropped and retried for minutes.
class SilentPort {
 public:
  SilentPort() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 0);
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Connect until one attempt stays pending: from then on the queue is full.
    for (int attempt = 0; attempt < 16; ++attempt) {
      const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      _clients.push_back(client);
      ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd wait{client, POLLOUT, 0};
      if (::poll(&wait, 1, 100) == 0) return;
    }
  }
  ~SilentPort() {
    for (int client : _clients) ::close(client);
    ::close(_listener);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }

 private:
  int _listener = -1;
  int _port = 0;
  std::vector<int> _clients;
};

}  // namespace platform::testutil
