/*
 * Ends a connection by removing its entry, then empties it.
 */
#include "platform/core/CallbackList.h"

namespace platform {

void Connection::Disconnect() {
  if (auto list = _list.lock()) list->RemoveEntry(_entryId);
  _list.reset();
  _entryId = 0;
}

}  // namespace platform
