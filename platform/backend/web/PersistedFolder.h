#pragma once
#include <cstdint>
#include <string>

namespace platform {

/// The data folder of the browser build: a folder of the page's in-memory file system
/// backed by the browser's IndexedDB, so that preferences, save files, the settings cache
/// and the event log outlive a reload. The page's files are read from IndexedDB once, at
/// mount, and copied back after each batch of writes (a frame that wrote, see
/// DataWriteCount), one copy at a time. Frame thread (the page's one thread).
class PersistedFolder {
 public:
  /// Mounts `path` and loads what IndexedDB holds for it, then calls `ready` (between
  /// frames, later) with an empty text or the cause of a failure; on failure the folder
  /// still works, for this page's life only.
  static void Mount(const std::string& path, void (*ready)(const char* error));

  /// Copies the folder to IndexedDB when something was written since the last copy and
  /// no copy is running (one that is will be followed by another). Called after each frame
  /// and when the page is hidden.
  void FlushIfWritten();

 private:
  std::uint64_t _flushedWrites = 0;
};

}  // namespace platform
