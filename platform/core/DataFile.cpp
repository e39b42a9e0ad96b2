#include "platform/core/DataFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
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
  /// Closes now; false when the close reports a failed write.
  bool Close() {
    const int fd = _fd;
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

std::string Cause(const std::filesystem::path& path, const std::string& what, int code) {
  return path.string() + ": " + what + " (" + std::strerror(code) + ")";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;  // no progress and no cause: count it as an I/O error
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int CreateExclusive(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

bool WriteDataFile(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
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
  const bool written = WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
  int failure = written ? 0 : errno;
  if (!file.Close() && written) failure = errno;
  if (failure != 0) {
    ::unlink(partial.c_str());
    error = Cause(partial, "cannot be written", failure);
    return false;
  }
  if (::rename(partial.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(partial.c_str());
    error = Cause(path, "cannot be replaced", renameErrno);
    return false;
  }
  // The rename is durable only once the folder's entry is on disk.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  CountDataWrite();
  return true;
}

namespace {
std::atomic<std::uint64_t> gDataWrites{0};
}  // namespace

std::uint64_t DataWriteCount() {
  return gDataWrites.load(std::memory_order_relaxed);
}

void CountDataWrite() {
  gDataWrites.fetch_add(1, std::memory_order_relaxed);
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
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = path.string() + ": is not a regular file";
    return std::nullopt;
  }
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
    if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
      error = path.string() + ": is larger than " + std::to_string(maxBytes) + " bytes";
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::filesystem::path MakeTemporaryFolder(std::string_view prefix, std::string& error) {
  std::error_code systemError;
  const std::filesystem::path base = std::filesystem::temp_directory_path(systemError);
  if (systemError) {
    error = "no temporary folder: " + systemError.message();
    return {};
  }
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

}  // namespace platform
