#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace platform {

class FetchCancellation;

/// Watches the socket of one HTTP(S) fetch from a thread of its own and ends the
/// connection (a reset of the socket, which wakes any read blocked on it with an error) when the
/// fetch passes its deadline or is cancelled, whatever it is reading then, or when more than
/// `maxHeaderBytes` of status line and headers arrived before the body began: the transport
/// reads those without a bound of its own. It sees only what the socket received, of which
/// the receive buffer (kReceiveBuffer asked) and the transport's read-ahead (kReadAhead) may
/// be body already, so it ends the connection once more than the cap plus those arrived.
/// Checks every kCheckInterval. Made and destroyed on the worker thread.
class ConnectionWatch {
 public:
  static constexpr std::chrono::milliseconds kCheckInterval{1};
  static constexpr int kReceiveBuffer = 64 * 1024;
  static constexpr std::size_t kReadAhead = 32 * 1024;

  ConnectionWatch(std::chrono::steady_clock::time_point deadline, std::size_t maxHeaderBytes,
                  const FetchCancellation& cancellation);
  /// Stops the watch thread and releases its hold on the socket.
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  /// Hands the watch the socket the transport just made (from its socket-options callback,
  /// before it connects). The watch keeps a duplicate, so the transport may close its own.
  void Attach(int socket);
  /// Called when the status line and headers are in: from then on the body's own cap
  /// applies, and only the deadline and cancellation end the connection.
  void HeadersDone() { _headersDone.store(true, std::memory_order_relaxed); }
  /// Why the watch ended the connection.
  enum class Ending { None, Cancelled, Deadline, Headers };
  Ending ending();

 private:
  void Run();
  /// Ends the connection for `why`, once.
  void End(Ending why);

  const std::chrono::steady_clock::time_point _deadline;
  const std::size_t _maxHeaderBytes;
  const FetchCancellation& _cancellation;
  std::atomic<bool> _headersDone = false;
  std::mutex _mutex;
  std::condition_variable _changed;
  bool _stopping = false;
  int _socket = -1;
  std::size_t _receiveBuffer = kReceiveBuffer;
  Ending _ending = Ending::None;
  std::thread _thread;
};

}  // namespace platform
