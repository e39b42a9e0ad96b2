/*
 * Implements helpers for scene objects, materials, random values, number mapping and save files.
 * The save path runs in stages: SaveFilePath vets the name and builds the path, then WriteSaveFile
 * stores the JSON text through StringRecordFile, or ReadSaveFile reads and parses it. The header's
 * templates convert between objects and JSON, so the file steps here do not depend on the saved
 * type. Failures in these steps are logged where they occur; on loading, the caller also gets an
 * empty result.
 */
#include "framework/core/Utils.h"

#include <cmath>
#include <filesystem>

#include "platform/core/DataFolder.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/reflect/JsonText.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

PLATFORM_REGISTER_TYPE(Helpers::Utils, "Helpers::Utils") {
  type.Base<platform::Component>();
}

namespace Helpers {

platform::Ref<Utils>& Utils::_instance() {
  static platform::Ref<Utils> instance;
  return instance;
}

Utils* Utils::Request() {
  // The reference can still yield a component that is already being destroyed, so that is asked
  // separately; such a one counts as absent and is replaced.
  if (Utils* registered = _instance().Get(); registered && !registered->IsDestroying()) {
    return registered;
  }
  Utils* made = platform::SceneObject::Create("harbor_miscellaneous")->AddComponent<Utils>();
  // Registration happens only here: a Utils added to a scene object by other means is not found by
  // Request, which then makes another.
  _instance() = made;
  return made;
}

platform::SceneObject* Utils::FindGameObjectInChildWithTag(const platform::SceneObject& parent,
                                                           std::string_view tag) {
  for (platform::Transform* child : parent.transform()->children()) {
    platform::SceneObject* object = child->sceneObject();
    if (object->CompareTag(tag)) return object;
    // The whole subtree of one child is searched before the next child, so a deep match under the
    // first child wins over the second child itself.
    if (platform::SceneObject* found = FindGameObjectInChildWithTag(*object, tag)) return found;
  }
  return nullptr;
}

void Utils::ChangeMaterialToOpaque(platform::Material& mat) {
  mat.SetInt("_SrcBlend", 1);
  // With factors 1 and 0 the blend keeps the source colour whole and drops what was drawn behind
  // it.
  mat.SetInt("_DstBlend", 0);
  mat.SetInt("_ZWrite", 1);
  mat.DisableKeyword("_ALPHATEST_ON");
  mat.DisableKeyword("_ALPHABLEND_ON");
  mat.DisableKeyword("_ALPHAPREMULTIPLY_ON");
  mat.renderQueue(-1);
}

platform::SceneObject* Utils::TestPosition(const platform::Vec3& position) {
  platform::SceneObject* cube = platform::SceneObject::Create("TestObject");
  cube->transform()->position(position);
  cube->AddComponent<platform::MeshFilter>()->mesh =
      platform::Mesh::Primitive(platform::PrimitiveType::Cube);
  cube->AddComponent<platform::MeshRenderer>();
  return cube;
}

platform::Vec3 Utils::RandomPointInBounds(const platform::Bounds& bounds) {
  const platform::Vec3 min = bounds.min();
  const platform::Vec3 max = bounds.max();
  // Three independent draws reach the whole box; one shared draw, as in GetRandomVector3Between,
  // would reach only a diagonal.
  const float x = platform::Random::Range(min.x, max.x);
  const float y = platform::Random::Range(min.y, max.y);
  const float z = platform::Random::Range(min.z, max.z);
  return {x, y, z};
}

platform::Color Utils::RandomColor() {
  const float r = platform::Random::Value();
  const float g = platform::Random::Value();
  const float b = platform::Random::Value();
  return {r, g, b, 1.0f};
}

float Utils::ClampAngle(float angle, float min, float max) {
  // With limits -90 and 90, 370 wraps to 10 and stays, while 800 wraps once to 440 and is cut to
  // 90.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return platform::Clamp(angle, min, max);
}

float Utils::Remap(float value, float from1, float to1, float from2, float to2) {
  // For example, 5 from [0, 10] onto [100, 200] gives 0.5 * 100 + 100 = 150. The ends of the
  // source range must differ, as their difference is the divisor.
  return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

platform::Vec3 Utils::GetRandomVector3Between(const platform::Vec3& min,
                                              const platform::Vec3& max) {
  return min + (max - min) * platform::Random::Value();
}

platform::Vec3 Utils::GetRandomVector3Between(const platform::Vec3& min, const platform::Vec3& max,
                                              float minPadding, float maxPadding) {
  // Both paddings are fractions of the original segment: from 0 to 10 with 0.1 and 0.2, the point
  // falls between 1 and 8.
  const platform::Vec3 start = min + (max - min) * minPadding;
  const platform::Vec3 end = max + (min - max) * maxPadding;
  return GetRandomVector3Between(start, end);
}

std::optional<std::filesystem::path> Utils::SaveFilePath(std::string_view fileName,
                                                         const char* operation) {
  const std::string name(fileName);
  // The name is one file inside the data folder: nothing that could climb out of it.
  const bool refused =
      name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos ||
      std::filesystem::path(name).is_absolute() || std::filesystem::path(name).has_root_name();
  if (refused) {
    platform::Log::Error(std::string(operation) + ": refused the file name \"" + name +
                         "\"; a save file name must be one file inside the data folder");
    return std::nullopt;
  }
  // The extension is appended, never substituted: "a.b" becomes "a.b.txt".
  return std::filesystem::path(platform::DataFolder::Path().string() + "/" + name + ".txt");
}

void Utils::WriteSaveFile(const std::filesystem::path& path, const platform::reflect::Json& json) {
  std::string error;
  if (!StringRecordFile::Write(path, json.dump(), error)) {
    platform::Log::Error("SaveSerializable: " + error);
  }
}

std::optional<platform::reflect::Json> Utils::ReadSaveFile(const std::filesystem::path& path) {
  // Filled in so that the query does not throw, but not looked at: a failed query gives no known
  // file type, which exists() counts as absent.
  std::error_code ignored;
  // A link counts as present, so that reading it is refused with its own message.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
    platform::Log::Error("File not found in " + path.string());
    return std::nullopt;
  }
  std::string error;
  const std::optional<std::string> text = StringRecordFile::Read(path, error);
  if (!text) {
    platform::Log::Error("LoadSerializable: " + error);
    return std::nullopt;
  }
  std::string problem;
  std::optional<platform::reflect::Json> json = platform::reflect::ParseJson(*text, problem);
  // Valid JSON such as an array or a bare number is refused as well, because the caller reads a
  // record from the result.
  if (!json || !json->is_object()) {
    ReportUnreadable(path, json ? "the text is not a JSON object" : "the text is " + problem);
    return std::nullopt;
  }
  return json;
}

// Shared with the LoadSerializable template, so that broken text and unreadable fields are logged
// in the same form.
void Utils::ReportUnreadable(const std::filesystem::path& path, const std::string& problem) {
  platform::Log::Error("LoadSerializable: " + path.string() + ": " + problem);
}

}  // namespace Helpers
