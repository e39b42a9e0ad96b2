#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/reflect/TypeInfo.h"

namespace platform {

class AssetDatabase;

/// Objects and components of one file by the ids the file gives them.
using FileIds = std::unordered_map<std::int64_t, Object*>;

/// Resolves the references of one file while it is read: {"ref": id} through the
/// file's ids, {"asset": path} and {"template": path} through the asset database
/// (loading those files if needed). Keeps the first problem, and when that problem lies
/// in another file, that file's own message as the cause.
class FileReadContext final : public reflect::ReadContext {
 public:
  /// `ids` may be null (data asset files have no ids); both must outlive the context.
  FileReadContext(AssetDatabase& database, const FileIds* ids) : _database(database), _ids(ids) {}

  Object* ResolveLocal(std::int64_t id) override;
  Object* ResolveAsset(const std::string& path) override;
  SceneObject* ResolveTemplate(const std::string& path) override;

  /// Records a problem at `path` caused by another file: the message ends with `cause`.
  void FailBecause(const std::string& path, const std::string& message, const std::string& cause);
  /// The one message for the file: "<file>: <JSON path>: <problem>[: <cause>]".
  std::string Message(const std::string& display) const;

 private:
  void NoteCause(const std::string& cause);

  AssetDatabase& _database;
  const FileIds* _ids;
  std::string _cause;
};

}  // namespace platform
