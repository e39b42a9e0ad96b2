/*
 * Implements the parts of a component that need the engine or its scene object: switching it on
 * and off, running routines and requesting destruction. Routines are handed to the engine's
 * scheduler, and the scene object carries out activation.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Component, "platform::Component") {
  type.Base<Object>().Field("enabled", &Component::_enabled, reflect::kAuthored);
}

Component::Component() = default;

Component::~Component() {
  if (_routineCount > 0) {
    // TryCurrent may give null, so a component destroyed without a current engine skips the
    // scheduler.
    if (Engine* engine = Engine::TryCurrent()) engine->routines().StopAll(*this);
  }
}

Transform* Component::transform() const {
  return _sceneObject ? _sceneObject->transform() : nullptr;
}

void Component::enabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // On a detached or inactive object only the flag changes here, and no hook runs.
  if (!_sceneObject || !_sceneObject->alive() || !_sceneObject->activeInHierarchy()) return;
  if (value) {
    _sceneObject->ActivateComponent(*this);
  } else {
    _sceneObject->DeactivateComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!_live) {
    Log::Warning("StartRoutine: the component is not active, so the routine was not started: " +
                 (_sceneObject ? _sceneObject->name() : std::string("(detached)")));
    return {};
  }
  return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (handle.id() != 0) Engine::Current().routines().Stop(handle.id());
}

void Component::StopAllRoutines() {
  if (_routineCount > 0) Engine::Current().routines().StopAll(*this);
}

void Component::RequestDestroy(bool immediate) {
  // Tested before the two paths split, so immediate and queued requests are both refused for a
  // transform.
  if (dynamic_cast<Transform*>(this)) {
    Log::Error("Destroy: a transform cannot be removed from its scene object: " +
               (_sceneObject ? _sceneObject->name() : std::string()));
    return;
  }
  Engine& engine = Engine::Current();
  if (immediate) {
    engine.DestroyNow(this);
  } else {
    engine.EnqueueDestroy(this);
  }
}

}  // namespace platform
