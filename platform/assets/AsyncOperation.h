#pragma once
#include "platform/core/CallbackList.h"

namespace platform {

class Scene;

/// A scene load or unload requested from SceneManager, shared by the caller and the
/// scene manager. The work happens at the EndOfFrame phase of the frame in which it
/// was requested, so isDone() reads true from the next frame's hooks and routines on.
class AsyncOperation {
 public:
  AsyncOperation() = default;
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  /// True once the work is done (or was refused).
  bool isDone() const { return _done; }
  /// 0 until the operation is done, then 1.
  float progress() const { return _done ? 1.0f : 0.0f; }
  /// Whether it ended without doing its work (the reason was logged).
  bool failed() const { return _failed; }
  /// The scene a load brought in, while that scene stays loaded; else nullptr.
  Scene* scene() const;

  /// Raised once, on the frame thread, when an operation that was queued becomes done.
  /// An operation refused at the call (returned already done and failed) never raises.
  CallbackList<> completed;

 private:
  friend class SceneLoadQueue;
  friend class SceneManager;
  /// Marks the operation done (without raising `completed`).
  void Finish(bool failed, int sceneHandle);

  bool _done = false;
  bool _failed = false;
  int _sceneHandle = 0;
};

}  // namespace platform
