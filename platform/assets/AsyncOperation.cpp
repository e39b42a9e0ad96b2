/*
 * Keeps a loaded scene as a handle, with 0 for none, and looks it up anew on each scene() call.
 */
#include "platform/assets/AsyncOperation.h"

#include "platform/assets/SceneLoadQueue.h"

namespace platform {

Scene* AsyncOperation::scene() const {
  return _sceneHandle != 0 ? SceneLoadQueue::FindLoadedScene(_sceneHandle) : nullptr;
}

void AsyncOperation::Finish(bool failed, int sceneHandle) {
  _done = true;
  _failed = failed;
  _sceneHandle = sceneHandle;
}

}  // namespace platform
