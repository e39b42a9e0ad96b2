/*
 * Builds a throwaway content folder on disk and makes it the content root of this process for the
 * length of one test. The constructor writes the kinds, their templates and the level before it
 * sets the root, and the destructor resets it. A test can then work on the files from inside this
 * process or start the executable through RunTool, which passes the same folder, so what one side
 * writes the other can check.
 */
#pragma once
// A content folder of its own with three peg kinds (chances 100, 100, 200) and a level
// template whose spawner stands at (1, 0, 1) with four columns two units apart; an
// engine; and a way to run the content tool's executable on the folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

namespace content_test {

class ContentToolTest : public ::testing::Test {
 protected:
  ContentToolTest() {
    for (const char* folder : {"assets/pegs", "templates/pegs", "templates/levels", "scenes"}) {
      std::filesystem::create_directories(content / folder);
    }
    // Asset and template share the kind's name: Light gives assets/pegs/Light.json, whose prefab
    // is templates/pegs/Light.json. The pools in kField name these assets, so a kind renamed here
    // must be renamed there.
    for (const char* kind : {"Light", "Medium", "Heavy"}) {
      Write(std::string("assets/pegs/") + kind + ".json",
            std::string(R"({"type": "Game::PegData", "fields": {"pegName": ")") + kind +
                R"(", "prefab": {"template": "templates/pegs/)" + kind + R"(.json"}}})");
      Write(std::string("templates/pegs/") + kind + ".json",
            std::string(R"({"objects": [{"id": 1, "name": ")") + kind + R"( Peg"}]})");
    }
    Write("templates/levels/Field.json", kField);
    platform::ContentRoot::Set(content.Path());
  }
  // This body runs before the members are destroyed, so the root stops naming the folder before
  // the folder goes.
  ~ContentToolTest() override { platform::ContentRoot::Set({}); }

  void Write(const std::string& path, const std::string& text) {
    platform::testutil::WriteBytes(content / path, text);
  }
  std::string Read(const std::string& path) const {
    return platform::testutil::ReadBytes(content / path);
  }
  /// Runs the tool with `arguments` on this folder; its exit code, and its output in `out`.
  int RunTool(const std::string& arguments, std::string& out) const {
    // The shell splits `arguments` into words, as they are not quoted; 2>&1 puts error messages
    // into `out` too.
    const std::string command = std::string(CONTENT_TOOL) + " --content '" +
                                content.Path().string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    out.clear();
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, read);
    const int status = pclose(pipe);
    // pclose returns a wait status, from which the exit code must be extracted; -1 means no normal
    // exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Tests search and replace pieces of this text, such as "columns": 4, so its spacing matters as
  // much as its values.
  static constexpr const char* kField =
      "{\n"
      "  \"objects\": [\n"
      "    {\"id\": 1, \"name\": \"Field\"},\n"
      "    {\"id\": 2, \"name\": \"Ground\",\n"
      "     \"parent\": 1},\n"
      "    {\n"
      "      \"id\": 3,\n"
      "      \"name\": \"Peg Spawner\",\n"
      "      \"parent\": 1,\n"
      "      \"transform\": {\"position\": [1, 0, 1]},\n"
      "      \"components\": [\n"
      "        {\n"
      "          \"id\": 4,\n"
      "          \"type\": \"Game::PegSpawner\",\n"
      "          \"fields\": {\n"
      "            \"pools\": [\n"
      "              {\"pegData\": {\"asset\": \"assets/pegs/Light.json\"}, \"chance\": 100},\n"
      "              {\"pegData\": {\"asset\": \"assets/pegs/Medium.json\"}, \"chance\": 100},\n"
      "              {\"pegData\": {\"asset\": \"assets/pegs/Heavy.json\"}, \"chance\": 200}\n"
      "            ],\n"
      "            \"columns\": 4,\n"
      "            \"spacing\": 2\n"
      "          }\n"
      "        }\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}\n";

  // Declared first, hence destroyed last, after the engine and the log.
  platform::testutil::TempFolder content;
  platform::CaptureLog log;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

}  // namespace content_test
