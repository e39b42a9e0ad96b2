#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// One file named by content or by a caller: its canonical name, its place on disk and
/// how messages name it.
struct ContentLocation {
  /// Canonical content path ("scenes/Main.json"), or the path of a file outside the
  /// content folder exactly as the caller gave it.
  std::string path;
  /// The file on disk, absolute and normalised; also the key of every cache.
  std::filesystem::path file;
  /// How messages name the file: "content/scenes/Main.json", or the outside path.
  std::string display;
};

/// The folder content paths are relative to. Chosen, first match wins: the folder given
/// to Set(), the environment variable ROPEFIELD_CONTENT_DIR, the folder compiled in.
/// Read on the frame thread whenever a file is located, so a change applies to the next
/// load (caches are keyed by absolute file, so they never mix two folders).
class ContentRoot {
 public:
  /// The content folder now in force.
  static std::filesystem::path Get();
  /// Overrides the content folder for this process (tests, tools); an empty path
  /// restores the default choice.
  static void Set(std::filesystem::path folder);

  /// Canonical form of a content path: '/'-separated, no "." or ".." parts. Fails (with
  /// `error`) for empty and absolute paths and for paths that climb out of the folder.
  static bool Normalize(std::string_view path, std::string& normalized, std::string& error);
  /// Locates a content path (relative to the content folder).
  static bool Locate(std::string_view path, ContentLocation& out, std::string& error);
  /// Locates a file a caller names directly: absolute paths are taken as they are,
  /// relative ones are content paths.
  static bool LocateFile(std::string_view path, ContentLocation& out, std::string& error);
};

}  // namespace platform
