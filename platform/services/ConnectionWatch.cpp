#include "platform/services/ConnectionWatch.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/services/RemoteConfigSource.h"

namespace platform {
namespace {

/// Resets the connection: a blocked read wakes with an error and what was queued is
/// dropped. (A plain shutdown would read as the end of the answer, and the transport
/// would then parse the partial line it holds.)
void Reset(int socket) {
  sockaddr none{};
  none.sa_family = AF_UNSPEC;
  if (::connect(socket, &none, sizeof none) != 0) ::shutdown(socket, SHUT_RDWR);
}

/// Bytes the connection has received so far (TLS records included); 0 when unknown.
std::uint64_t BytesReceived(int socket) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
  return info.tcpi_bytes_received;
}

}  // namespace

ConnectionWatch::ConnectionWatch(std::chrono::steady_clock::time_point deadline,
                                 std::size_t maxHeaderBytes, const FetchCancellation& cancellation)
    : _deadline(deadline), _maxHeaderBytes(maxHeaderBytes), _cancellation(cancellation) {
  _thread = std::thread([this] { Run(); });
}

ConnectionWatch::~ConnectionWatch() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _changed.notify_all();
  _thread.join();
  if (_socket >= 0) ::close(_socket);
}

void ConnectionWatch::Attach(int socket) {
  int size = kReceiveBuffer;
  ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  // The system may keep more than asked (Linux doubles it): what it keeps is what counts.
  socklen_t length = sizeof size;
  if (::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0) size = kReceiveBuffer;
  std::lock_guard lock(_mutex);
  _receiveBuffer = static_cast<std::size_t>(size);
  // A duplicate of our own: the transport closing its descriptor cannot hand the number to
  // an unrelated file that the watch would then shut.
  if (_socket >= 0) ::close(_socket);
  _socket = ::dup(socket);
  // Attached after the limit passed: end at once rather than at the next check.
  if (_ending != Ending::None && _socket >= 0) Reset(_socket);
}

ConnectionWatch::Ending ConnectionWatch::ending() {
  std::lock_guard lock(_mutex);
  return _ending;
}

void ConnectionWatch::End(Ending why) {
  if (_ending != Ending::None) return;
  _ending = why;
  if (_socket >= 0) Reset(_socket);
}

void ConnectionWatch::Run() {
  std::unique_lock lock(_mutex);
  while (!_stopping) {
    if (_cancellation.cancelled()) {
      End(Ending::Cancelled);
    } else if (std::chrono::steady_clock::now() >= _deadline) {
      End(Ending::Deadline);
    } else if (_socket >= 0 && !_headersDone.load(std::memory_order_relaxed) &&
               BytesReceived(_socket) > _maxHeaderBytes + _receiveBuffer + kReadAhead) {
      // What arrived but was not read yet (at most the receive buffer and the transport's
      // read-ahead) may already be body: only bytes past those are surely headers.
      End(Ending::Headers);
    }
    _changed.wait_for(lock, kCheckInterval);
  }
}

}  // namespace platform
