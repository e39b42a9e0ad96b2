/*
 * Syncs a folder of Emscripten's in-memory file system with IndexedDB: Mount loads it and
 * FlushIfWritten copies it back. Both run asynchronously; the load ends in the callback held in
 * gReady, the save by clearing a flag on Module. gReady is a single slot, so a second Mount before
 * the first has finished replaces its callback.
 */
#include "platform/backend/web/PersistedFolder.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "platform/core/DataFile.h"

namespace platform {
namespace {

using ReadyCallback = void (*)(const char*);
ReadyCallback gReady = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void ropefield_persisted_folder_ready(const char* error) {
  // The slot is emptied before the call, so a callback runs at most once and may itself call
  // Mount.
  if (ReadyCallback ready = std::exchange(gReady, nullptr)) ready(error);
}

EM_JS(void, MountIndexedDb, (const char* path), {
  const folder = UTF8ToString(path);
  const report = function(error) {
    const text = error ? String(error.message || error) : "";
    const bytes = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(bytes);
    stringToUTF8(text, buffer, bytes);
    // The text is freed once the callback returns, so `ready` must copy what it wants to keep.
    _ropefield_persisted_folder_ready(buffer);
    _free(buffer);
  };
  try {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  } catch (error) {
    report(error);
    return;
  }
  FS.syncfs(true, report);
});

// 1 when a copy started, 0 while another still runs.
EM_JS(int, StartCopyToIndexedDb, (), {
  if (Module.ropefieldCopying) return 0;
  Module.ropefieldCopying = true;
  FS.syncfs(
      false, function(error) {
        // Cleared on failure too, or no later copy could start.
        Module.ropefieldCopying = false;
        if (error) console.error("The data folder could not be saved in the browser: " + error);
      });
  return 1;
});

}  // namespace

void PersistedFolder::Mount(const std::string& path, ReadyCallback ready) {
  gReady = ready;
  MountIndexedDb(path.c_str());
}

void PersistedFolder::FlushIfWritten() {
  // Read before the copy starts, so writes made while it runs raise the count past the stored
  // value and lead to another copy.
  const std::uint64_t writes = DataWriteCount();
  if (writes == _flushedWrites) return;
  // A copy still running may have missed these writes: they are taken by a later call.
  if (StartCopyToIndexedDb()) _flushedWrites = writes;
}

}  // namespace platform
