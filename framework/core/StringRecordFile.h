#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Helpers {

/// A file holding one text as a single string object in the binary record format of
/// save files: a serialisation header (record type 0, root id 1, header id -1, version
/// 1.0), a string record (type 6, object id 1, UTF-8 bytes after their length as 7-bit
/// groups) and an end record (type 11). Integers are 32-bit little-endian.
class StringRecordFile {
 public:
  /// The exact bytes of the file for `text`.
  static std::string Encode(std::string_view text);
  /// The text of `bytes`; nothing (with `error` set) when they are not such a file.
  static std::optional<std::string> Decode(std::string_view bytes, std::string& error);

  /// Creates or replaces `path` as platform::WriteDataFile does (no link followed, the old
  /// file kept on failure); false (with `error` set) when it cannot be written.
  static bool Write(const std::filesystem::path& path, std::string_view text, std::string& error);
  /// Reads `path`; nothing (with `error` set) when it cannot be read (a link is refused)
  /// or decoded.
  static std::optional<std::string> Read(const std::filesystem::path& path, std::string& error);
};

}  // namespace Helpers
