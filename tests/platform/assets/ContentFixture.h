/*
 * Test classes derive from this fixture, write their files under a randomly named folder and load
 * them through the content root, which points there for one test. What happened is then read back
 * from the captured log and the shared journal.
 */
#pragma once
// A fresh engine over a temporary content folder that the test fills with files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/platform/assets/TestTypes.h"

namespace assets_test {

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    std::random_device random;
    _folder = std::filesystem::temp_directory_path() /
              ("assets-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(_folder);
    platform::ContentRoot::Set(_folder);
    // The journal and the watched probe outlive a single test, so entries left by an earlier one
    // are cleared here.
    Journal().clear();
    Probe::Watched().reset();
  }
  ~ContentTest() override {
    // The engine goes first, while its content folder is still set and still on disk.
    _engine.reset();
    platform::ContentRoot::Set({});
    std::error_code ignored;
    // This overload reports failure through the error code, so a folder that cannot be removed
    // does not throw out of the destructor.
    std::filesystem::remove_all(_folder, ignored);
  }

  /// Writes `text` to the content path `path`, making folders as needed.
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = _folder / path;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before any load. Writing to the same path again replaces the old text.
    std::ofstream(file, std::ios::binary) << text;
  }

  platform::Engine& engine() { return *_engine; }
  void RunFrame() { _engine->RunFrame(1.0f / 60.0f); }

  /// Error messages logged so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& entry : log.Entries()) {
      if (entry.level == platform::LogLevel::Error) errors.push_back(entry.message);
    }
    return errors;
  }

  platform::CaptureLog log;

 private:
  std::filesystem::path _folder;
  std::unique_ptr<platform::Engine> _engine = std::make_unique<platform::Engine>();
};

}  // namespace assets_test
