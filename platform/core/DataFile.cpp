/*
 * Reads, replaces and appends to data files through POSIX calls, and makes temporary folders. A
 * replacement is written in full to a partial file, synced and then renamed over the target, so a
 * reader finds the old or the new content but no mixture. Data files are opened without following
 * a symbolic link in the last path component, and reads and appends accept regular files only.
 * Failures come back as a false or empty result with the cause in the error string.
 */
#include "platform/core/DataFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

/// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  ~Descriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return _fd; }
  /// Hands the descriptor to the caller, who closes it.
  int Release() {
    const int fd = _fd;
    _fd = -1;
    return fd;
  }
  /// Closes now; false when the close reports a failed write.
  bool Close() {
    const int fd = _fd;
    // Cleared before closing, so the destructor cannot close the same number again, even when
    // close reports a failure.
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

std::string Cause(const std::filesystem::path& path, const std::string& what, int code) {
  return path.string() + ": " + what + " (" + std::strerror(code) + ")";
}

bool WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;  // no progress and no cause: count it as an I/O error
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int CreateExclusive(const std::filesystem::path& path) {
  // O_EXCL fails with EEXIST when the name is taken, even by a dangling link, so a descriptor from
  // here refers to a newly made file.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

/// WriteDataFile, giving the new file `permissions` when they are not negative.
bool WriteThroughPartial(const std::filesystem::path& path, std::string_view bytes, int permissions,
                         std::string& error) {
  // The partial file shares the target's folder because rename cannot cross file systems; "a.json"
  // is written as "a.json.partial".
  std::filesystem::path partial = path;
  partial += ".partial";
  int fd = CreateExclusive(partial);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crash, or planted: unlinking removes the entry itself, never a link's target.
    ::unlink(partial.c_str());
    fd = CreateExclusive(partial);
  }
  if (fd < 0) {
    error = Cause(partial, "cannot be created", errno);
    return false;
  }
  Descriptor file(fd);
  // The order matters: fsync must finish before the rename below, or a crash could leave the new
  // name on incomplete data. The chain stops at the first failing step, whose errno is still set
  // on the next line.
  const bool written =
      (permissions < 0 || ::fchmod(file.get(), static_cast<mode_t>(permissions)) == 0) &&
      WriteAllBytes(file.get(), bytes) && ::fsync(file.get()) == 0;
  int failure = written ? 0 : errno;
  // A close error counts only when the earlier steps succeeded, so the first cause is the one
  // reported.
  if (!file.Close() && written) failure = errno;
  if (failure != 0) {
    ::unlink(partial.c_str());
    error = Cause(partial, "cannot be written", failure);
    return false;
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    // Saved because the unlink that follows may change errno.
    const int renameErrno = errno;
    ::unlink(partial.c_str());
    error = Cause(path, "cannot be replaced", renameErrno);
    return false;
  }
  // The rename is durable only once the folder's entry is on disk.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return true;
}

}  // namespace

bool WriteDataFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  // With -1 the mode from creation stays: 0666 less the umask.
  return WriteThroughPartial(path, bytes, -1, error);
}

bool ReplaceEditedFile(const std::filesystem::path& path, std::string_view bytes,
                       const std::string* expected, std::string& error) {
  struct stat status {};
  int permissions = -1;
  // lstat looks at the entry itself, so a link is noticed here; the rename would put a regular
  // file in its place.
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      error = path.string() + ": is a symbolic link; it is not written through";
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      error = path.string() + ": is not a regular file";
      return false;
    }
    // Rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced.
    if ((status.st_mode & S_IWUSR) == 0) {
      error = path.string() + ": is read-only; nothing written";
      return false;
    }
    permissions = static_cast<int>(status.st_mode & 07777);
  } else if (errno != ENOENT) {
    error = Cause(path, "cannot be examined", errno);
    return false;
  }
  // A null expected skips the comparison. A file that is missing or cannot be read counts as
  // changed.
  if (expected) {
    std::string readError;
    const std::optional<std::string> now = ReadDataFile(path, readError);
    if (!now || *now != *expected) {
      error = path.string() + ": changed since it was read; nothing written (run again)";
      return false;
    }
  }
  return WriteThroughPartial(path, bytes, permissions, error);
}

std::optional<std::string> ReadDataFile(const std::filesystem::path& path, std::string& error,
                                        std::size_t maxBytes) {
  // Non-blocking, so that a planted pipe cannot hang the open.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    error = errno == ELOOP ? path.string() + ": is a symbolic link; it is not followed"
                           : Cause(path, "cannot be opened", errno);
    return std::nullopt;
  }
  struct stat status {};
  // Asking the open descriptor, not the path, means the answer concerns the very file that is read
  // below.
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = path.string() + ": is not a regular file";
    return std::nullopt;
  }
  // Refuses early by the reported size; the loop checks again because the file may grow while it
  // is read.
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    error = path.string() + ": is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Cause(path, "cannot be read", errno);
      return std::nullopt;
    }
    if (got == 0) break;
    // Subtracting avoids an overflowing sum, and cannot wrap because bytes never exceeds maxBytes.
    // With a limit of 100 and 90 bytes read, 10 more pass and 11 are refused.
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
      error = path.string() + ": is larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

DataFileAppender::~DataFileAppender() {
  if (_fd >= 0) ::close(_fd);
}

bool DataFileAppender::Append(std::string_view bytes, std::string& error) {
  // The first append opens the file and later ones reuse the descriptor. A failed write resets it,
  // so the next call opens the file again.
  if (_fd < 0) {
    // Non-blocking, so that a planted pipe cannot hang the open.
    Descriptor file(::open(
        _path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
    if (file.get() < 0) {
      error = errno == ELOOP ? _path.string() + ": is a symbolic link; it is not followed"
                             : Cause(_path, "cannot be opened", errno);
      return false;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
      error = _path.string() + ": is not a regular file";
      return false;
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    // Non-blocking mode was needed only for the open; the writes use blocking mode.
    if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    _fd = file.Release();
  }
  if (WriteAllBytes(_fd, bytes)) return true;
  // The message is built before the close, which may change errno.
  error = Cause(_path, "cannot be written", errno);
  ::close(_fd);
  _fd = -1;
  return false;
}

namespace {

/// Removes "<base>/<prefix>-<pid>-*" folders of this user whose process is gone: a run
/// killed before it could remove its own folder.
void RemoveStaleFolders(const std::filesystem::path& base, std::string_view prefix) {
  const std::string start = std::string(prefix) + "-";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(start)) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + start.size(), &end, 10);
    // With the prefix "run", "run-123-ab" gives 123, while "run-abc", "run-123" and "run-0-x" are
    // skipped. Zero and negative numbers must not reach kill, where they address process groups.
    if (pid <= 0 || end == name.c_str() + start.size() || *end != '-') continue;
    struct stat status {};
    // Never a link (it would lead elsewhere), never another user's folder.
    if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid()) {
      continue;
    }
    // Signal 0 sends nothing and only tests whether the process exists. Any error but ESRCH, such
    // as EPERM for another user's process, keeps the folder.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

std::filesystem::path MakeTemporaryFolder(std::string_view prefix, std::string& error) {
  std::error_code systemError;
  const std::filesystem::path base = std::filesystem::temp_directory_path(systemError);
  if (systemError) {
    error = "no temporary folder: " + systemError.message();
    return {};
  }
  RemoveStaleFolders(base, prefix);
  std::string pattern =
      (base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so pattern then holds the real name. The
  // process id before them is what RemoveStaleFolders reads in a later run.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

}  // namespace platform
