/*
 * Registers the component with LoadScene as a reflected operation, and forwards a call with 1 as
 * build index 0.
 */
#include "framework/core/SceneLoader.h"

#include "platform/assets/SceneManager.h"

PLATFORM_REGISTER_TYPE(Helpers::SceneLoader, "Helpers::SceneLoader") {
  type.Base<platform::Component>().Operation("LoadScene", &Helpers::SceneLoader::LoadScene);
}

namespace Helpers {

void SceneLoader::LoadScene(int index) {
  platform::SceneManager::LoadScene(index - 1, platform::LoadSceneMode::Single);
}

}  // namespace Helpers
