/*
 * Static accessors that hold no settings themselves: each getter and setter goes to the current
 * engine's render system, so values belong to that engine. The quality and vertical-sync setters
 * check their range first and leave the old value in place on refusal.
 */
#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace platform {

// The size of this list also sets which levels SetQualityLevel accepts: three names allow 0 to 2.
const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> presets{"Low", "Mid", "High"};
  return presets;
}

int QualitySettings::GetQualityLevel() {
  return RenderSystem::Get().qualityLevel;
}

void QualitySettings::SetQualityLevel(int index) {
  if (index < 0 || index >= static_cast<int>(names().size())) {
    Log::Error("QualitySettings: no quality preset at index " + std::to_string(index) + " (0.." +
               std::to_string(names().size() - 1) + ")");
    return;
  }
  RenderSystem::Get().qualityLevel = index;
}

int QualitySettings::vSyncCount() {
  return RenderSystem::Get().vSyncCount;
}

void QualitySettings::vSyncCount(int count) {
  if (count < 0 || count > 4) {
    Log::Error("QualitySettings: vertical-sync count " + std::to_string(count) +
               " is outside 0..4");
    return;
  }
  RenderSystem::Get().vSyncCount = count;
}

int Application::targetFrameRate() {
  return RenderSystem::Get().targetFrameRate;
}
void Application::targetFrameRate(int fps) {
  RenderSystem::Get().targetFrameRate = fps;
}
// Refers to the render system's own string, so a later version(text) changes what the reference
// reads.
const std::string& Application::version() {
  return RenderSystem::Get().version;
}
void Application::version(std::string text) {
  RenderSystem::Get().version = std::move(text);
}

}  // namespace platform
