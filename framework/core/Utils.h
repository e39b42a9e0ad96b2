#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/StringRecordFile.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace platform {
class Material;
}

namespace Helpers {

/// Class-wide geometry, random, material and save-file helpers. The component itself
/// only anchors Request(); it is not kept across scene loads.
class Utils final : public platform::Component {
  PLATFORM_OBJECT(Utils)
 public:
  /// The registered Utils; when none is alive, a new root scene object
  /// "harbor_miscellaneous" with a Utils on it, registered.
  static Utils* Request();

  /// Depth-first, pre-order search of `parent`'s descendants (not `parent` itself).
  static platform::SceneObject* FindGameObjectInChildWithTag(const platform::SceneObject& parent,
                                                             std::string_view tag);
  /// Makes `mat` opaque: blend one/zero, depth writes on, alpha keywords off, the
  /// shader's own render queue.
  static void ChangeMaterialToOpaque(platform::Material& mat);
  /// A cube primitive named "TestObject" at `position`.
  static platform::SceneObject* TestPosition(const platform::Vec3& position);
  /// Each axis drawn uniformly between the box's minimum and maximum.
  static platform::Vec3 RandomPointInBounds(const platform::Bounds& bounds);
  /// Red, green and blue uniform in [0, 1]; alpha 1.
  static platform::Color RandomColor();
  /// Wraps by 360 at most once each way, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);
  /// Maps `value` linearly from [from1, to1] onto [from2, to2], unclamped.
  static float Remap(float value, float from1, float to1, float from2, float to2);
  /// A random point on the segment from `min` to `max` (one t for all axes).
  static platform::Vec3 GetRandomVector3Between(const platform::Vec3& min,
                                                const platform::Vec3& max);
  /// The same on the segment shortened by `minPadding` at the start and `maxPadding`
  /// at the end (fractions of its length).
  static platform::Vec3 GetRandomVector3Between(const platform::Vec3& min,
                                                const platform::Vec3& max, float minPadding,
                                                float maxPadding);

  /// Writes `objectToSerialize` (a registered record or object) as JSON inside a
  /// one-string record file "<data folder>/<fileName>.txt". A file name that could
  /// leave the data folder is refused with an error naming it.
  template <class T>
  static void SaveSerializable(std::string_view fileName, const T& objectToSerialize);
  /// Reads such a file into a new T; nothing, with "File not found in <path>" logged,
  /// when it does not exist, and nothing with an error naming the file when it is broken.
  template <class T>
  static std::unique_ptr<T> LoadSerializable(std::string_view fileName);

 private:
  /// The file of `fileName`, or nothing (error logged) when the name is refused.
  static std::optional<std::filesystem::path> SaveFilePath(std::string_view fileName,
                                                           const char* operation);
  static void WriteSaveFile(const std::filesystem::path& path, const platform::reflect::Json& json);
  static std::optional<platform::reflect::Json> ReadSaveFile(const std::filesystem::path& path);
  static void ReportUnreadable(const std::filesystem::path& path, const std::string& problem);

  static platform::Ref<Utils>& _instance();
};

template <class T>
void Utils::SaveSerializable(std::string_view fileName, const T& objectToSerialize) {
  const auto path = SaveFilePath(fileName, "SaveSerializable");
  if (!path) return;
  const void* instance = &objectToSerialize;
  if constexpr (std::is_base_of_v<platform::Object, T>) {
    instance = static_cast<const platform::Object*>(&objectToSerialize);
  }
  WriteSaveFile(*path, platform::reflect::WriteRecord(T::StaticType(), instance));
}

template <class T>
std::unique_ptr<T> Utils::LoadSerializable(std::string_view fileName) {
  const auto path = SaveFilePath(fileName, "LoadSerializable");
  if (!path) return nullptr;
  const auto json = ReadSaveFile(*path);
  if (!json) return nullptr;
  auto result = std::make_unique<T>();
  void* instance = result.get();
  if constexpr (std::is_base_of_v<platform::Object, T>) {
    instance = static_cast<platform::Object*>(result.get());
  }
  platform::reflect::RecordReadContext context;
  if (!platform::reflect::ReadRecord(T::StaticType(), instance, *json, context, "")) {
    ReportUnreadable(*path, context.error());
    return nullptr;
  }
  return result;
}

}  // namespace Helpers
