#pragma once
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/core/DataFolder.h"

namespace fuzzing {

/// A private folder for one fuzzing process, "<temp>/<name>-<pid>", whose "data" folder
/// becomes the data folder the first time it is asked for, so runs never touch the
/// user's data.
inline const std::filesystem::path& FuzzFolder(const std::string& name) {
  static const std::filesystem::path folder = [&] {
    const auto path =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "data");
    platform::DataFolder::Set(path / "data");
    return path;
  }();
  return folder;
}

}  // namespace fuzzing
