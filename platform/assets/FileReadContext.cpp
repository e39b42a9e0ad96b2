#include "platform/assets/FileReadContext.h"

#include "platform/assets/AssetDatabase.h"

namespace platform {

Object* FileReadContext::ResolveLocal(std::int64_t id) {
  if (!_ids) return nullptr;
  const auto found = _ids->find(id);
  return found == _ids->end() ? nullptr : found->second;
}

Object* FileReadContext::ResolveAsset(const std::string& path) {
  if (failed()) return nullptr;
  std::string cause;
  DataAsset* asset = _database.AcquireAsset(path, cause);
  if (!asset) NoteCause(cause);
  return asset;
}

SceneObject* FileReadContext::ResolveTemplate(const std::string& path) {
  if (failed()) return nullptr;
  std::string cause;
  const TemplateData* data = _database.AcquireTemplate(path, cause);
  if (!data) NoteCause(cause);
  return data ? data->root.Get() : nullptr;
}

void FileReadContext::NoteCause(const std::string& cause) {
  // The reflection layer records the failure right after a resolver returns nothing;
  // the cause belongs to that failure only if it is the first.
  if (!failed()) _cause = cause;
}

void FileReadContext::FailBecause(const std::string& path, const std::string& message,
                                  const std::string& cause) {
  NoteCause(cause);
  Fail(path, message);
}

std::string FileReadContext::Message(const std::string& display) const {
  std::string message = display + ": " + error();
  if (!_cause.empty()) message += ": " + _cause;
  return message;
}

}  // namespace platform
