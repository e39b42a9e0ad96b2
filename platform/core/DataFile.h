#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Files in the data folder (save files, caches), which other programs can reach: no
/// call here follows a symbolic link at the file itself, so a link planted in the folder
/// is neither written through nor read from.
///
/// Replaces `path` with `bytes`: writes "<path>.partial", created exclusively (a stale
/// partial file or link is removed first), flushes it to disk, renames it over `path`
/// and flushes the folder, so a crash leaves the old file or the new one. On failure
/// returns false with `error` naming the file and the cause; the old file is untouched.
bool WriteDataFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

/// WriteDataFile for a file people edit by hand (a content file). Refuses, with `error`
/// naming the file, a `path` that is a symbolic link, not a regular file or read-only, and,
/// when `expected` is given, one that no longer holds `expected` (it changed since the
/// caller read it, so the edit made meanwhile is not lost). The new file keeps the old
/// one's permissions.
bool ReplaceEditedFile(const std::filesystem::path& path, std::string_view bytes,
                       const std::string* expected, std::string& error);

/// The bytes of `path`; nothing, with `error` naming the file and the cause, when it is
/// missing, a symbolic link, not a regular file, larger than `maxBytes` or unreadable.
std::optional<std::string> ReadDataFile(
    const std::filesystem::path& path, std::string& error,
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

/// A data file that lines are appended to, opened at the first Append (created when
/// missing): never through a symbolic link at it, and never a file that is not a regular
/// one (a planted pipe or device). Not copyable; closes the file when it dies.
class DataFileAppender {
 public:
  explicit DataFileAppender(std::filesystem::path path) : _path(std::move(path)) {}
  ~DataFileAppender();
  DataFileAppender(const DataFileAppender&) = delete;
  DataFileAppender& operator=(const DataFileAppender&) = delete;

  /// Appends all of `bytes`. On failure returns false with `error` naming the file and the
  /// cause, and closes the file, so the next call opens it again.
  bool Append(std::string_view bytes, std::string& error);
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
  int _fd = -1;
};

/// Makes a new folder "<system temp>/<prefix>-<process id>-XXXXXX" that only this user
/// can enter, created atomically under a fresh name (never an existing folder or a planted
/// link); empty, with `error` saying why, when none can be made. The caller removes it;
/// folders of the same prefix that this user's killed processes left are removed first.
std::filesystem::path MakeTemporaryFolder(std::string_view prefix, std::string& error);

}  // namespace platform
