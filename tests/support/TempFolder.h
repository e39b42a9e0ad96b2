/*
 * Gives tests a randomly named scratch folder tied to an object's lifetime, plus whole-file read
 * and write helpers for paths such as those its `/` builds.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace platform::testutil {

/// A fresh folder under the system's temporary folder, removed with everything in it
/// when the owner dies.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    _path = std::filesystem::temp_directory_path() /
            ("ropefield-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(_path);
  }
  ~TempFolder() {
    // With an error code, a failed removal does not throw, which in a destructor would end the
    // process.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  // A copy would delete the folder while the other object still used it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

// Yields an empty string when the file cannot be opened.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content; the temporary stream closes, and so flushes, before the function
// returns.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace platform::testutil
