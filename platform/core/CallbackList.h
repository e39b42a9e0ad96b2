#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
/// What a connection needs to remove its entry: the list's shared state outlives
/// the list only as an empty shell, so removing after the list died is a no-op.
struct CallbackListCore {
  virtual ~CallbackListCore() = default;
  virtual void RemoveEntry(std::uint64_t entryId) = 0;
};
}  // namespace detail

/// Names exactly one entry of one callback list. Copyable; removing twice, or after
/// the list is gone, does nothing.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::CallbackListCore> list, std::uint64_t entryId)
      : _list(std::move(list)), _entryId(entryId) {}

  /// Removes the entry from its list (if both still exist).
  void Disconnect();
  bool Connected() const { return !_list.expired() && _entryId != 0; }

 private:
  std::weak_ptr<detail::CallbackListCore> _list;
  std::uint64_t _entryId = 0;
};

/// Disconnects on destruction. Move-only; what owners keep.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection connection) : _connection(std::move(connection)) {}
  ScopedConnection(ScopedConnection&& other) noexcept
      : _connection(std::exchange(other._connection, {})) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      _connection.Disconnect();
      _connection = std::exchange(other._connection, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { _connection.Disconnect(); }

  void Disconnect() { _connection.Disconnect(); }
  const Connection& Get() const { return _connection; }

 private:
  Connection _connection;
};

template <class... Args>
class CallbackList;

/// The subscribing side of a callback list: adds entries, cannot raise. It holds the
/// list's shared state weakly, so it may be kept across frames: once the list is gone,
/// Add does nothing and returns an empty connection.
template <class... Args>
class CallbackSubscriber {
 public:
  using Callback = std::function<void(Args...)>;

  CallbackSubscriber() = default;

  /// Appends `callback` to the list if it still exists.
  Connection Add(Callback callback) const {
    if (auto core = _core.lock()) return CallbackList<Args...>::AddTo(core, std::move(callback));
    return {};
  }
  /// The list still exists.
  bool Alive() const { return !_core.expired(); }

 private:
  friend class CallbackList<Args...>;
  using CoreHandle = std::weak_ptr<detail::CallbackListCore>;
  explicit CallbackSubscriber(CoreHandle core) : _core(std::move(core)) {}
  CoreHandle _core;
};

/// An ordered list of callables with zero or one argument. The owner raises; others
/// add and keep the returned connection (or hold a CallbackSubscriber).
/// - Raise calls live entries in order of addition.
/// - Entries added during a raise are not called by that raise.
/// - An entry removed during a raise is not called afterwards (also by that raise).
/// - Raising again from inside a handler is allowed (the nested raise sees the same rules).
template <class... Args>
class CallbackList {
  static_assert(sizeof...(Args) <= 1, "a callback list carries at most one argument");

 public:
  using Callback = std::function<void(Args...)>;

  CallbackList() = default;
  // A list is identified by its connections; copies would alias them.
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  /// Appends `callback`; the connection removes exactly this entry.
  Connection Add(Callback callback) { return AddTo(SharedCore(), std::move(callback)); }
  /// An add-only handle to this list, for code that may subscribe but not raise.
  CallbackSubscriber<Args...> subscriber() const {
    return CallbackSubscriber<Args...>(SharedCore());
  }
  /// Removes the entry `connection` names (same as connection.Disconnect()).
  void Remove(Connection& connection) { connection.Disconnect(); }
  /// Removes every entry.
  void Clear() {
    if (!_core) return;
    for (auto& entry : _core->entries) _core->Drop(entry);
    _core->Compact();
  }

  void Raise(Args... args) {
    if (!_core) return;
    Core& core = *_core;
    // The shared state stays alive for the whole raise even if a handler destroys
    // the list's owner.
    auto keepAlive = _core;
    const std::size_t count = core.entries.size();
    ++core.raising;
    for (std::size_t i = 0; i < count && i < core.entries.size(); ++i) {
      if (!core.entries[i].live) continue;
      // Copy: the handler may add entries, which can reallocate the vector.
      Callback callback = core.entries[i].callback;
      callback(args...);
    }
    --core.raising;
    core.Compact();
  }
  void operator()(Args... args) { Raise(args...); }

  /// Number of live entries.
  std::size_t Count() const {
    if (!_core) return 0;
    std::size_t live = 0;
    for (const auto& entry : _core->entries) live += entry.live;
    return live;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    std::uint64_t id;  // ascending along the list, removed entries included
    Callback callback;
    bool live = true;
  };
  struct Core final : detail::CallbackListCore {
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    std::size_t removed = 0;
    int raising = 0;
    void RemoveEntry(std::uint64_t entryId) override {
      // By id, which entries keep in order: thousands of subscribers leaving one by one
      // (a large field torn down) stay linear.
      const auto at =
          std::lower_bound(entries.begin(), entries.end(), entryId,
                           [](const Entry& entry, std::uint64_t id) { return entry.id < id; });
      if (at == entries.end() || at->id != entryId || !at->live) return;
      Drop(*at);
      Compact();
    }
    void Drop(Entry& entry) {
      if (!entry.live) return;
      entry.live = false;
      entry.callback = nullptr;  // releases what it captured at once
      ++removed;
    }
    // Entries are only erased outside a raise, so a raise's indices stay valid; and only
    // once removed ones are the larger part, so each removal costs the same on average.
    void Compact() {
      if (raising != 0 || removed == 0 || removed * 2 < entries.size()) return;
      std::erase_if(entries, [](const Entry& e) { return !e.live; });
      removed = 0;
    }
  };
  friend class CallbackSubscriber<Args...>;
  static Connection AddTo(const std::shared_ptr<detail::CallbackListCore>& handle,
                          Callback callback) {
    auto& core = static_cast<Core&>(*handle);
    const std::uint64_t entryId = ++core.nextId;
    core.entries.push_back({entryId, std::move(callback)});
    return Connection(handle, entryId);
  }

  // The shared state, made by the first entry or subscriber: most lists of a large
  // field's objects are never subscribed to, and each state is a heap block.
  const std::shared_ptr<Core>& SharedCore() const {
    if (!_core) _core = std::make_shared<Core>();
    return _core;
  }

  mutable std::shared_ptr<Core> _core;
};

}  // namespace platform
