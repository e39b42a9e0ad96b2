// The content tool for level designers: the authoring-time operations that have no
// editor to run in.
//   content schema [--output FILE]        the JSON Schema of content files
//   content check                          load every content file, report every error
//   content spawn-pegs TEMPLATE [...]      fill a level template's peg spawner
//   content fuzz-dictionary --output FILE  the content fuzz target's dictionary
//   content apply PATCH                    apply a JSON Patch per file, checked first
// Every command takes --content DIR (the content folder; the build's by default).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/content/ContentApply.h"
#include "apps/content/ContentCheck.h"
#include "apps/content/ContentFormat.h"
#include "apps/content/FuzzDictionary.h"
#include "apps/content/SchemaBuilder.h"
#include "apps/content/SpawnerFile.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/Engine.h"

namespace {

// Returns the exit code, so that a command can end with `return Fail(...)`. The message goes to
// stderr, apart from ordinary output.
int Fail(const std::string& error) {
  std::cerr << "content: " << error << "\n";
  return 1;
}

int RunSchema(const std::string& output) {
  // The default path depends on the content folder, so main has to set that folder before this
  // runs.
  const std::filesystem::path file =
      output.empty() ? platform::ContentRoot::Get() / "schema.json" : std::filesystem::path(output);
  std::string error;
  if (!content_tool::WriteDocument(file, content_tool::BuildSchema(), error)) return Fail(error);
  std::cout << "wrote " << file.string() << "\n";
  return 0;
}

// Errors and warnings both go to stdout as the command's result, ending in a line like "12 files
// checked, 1 error, 2 warnings". The warnings part appears only when there are some.
int RunCheck() {
  const content_tool::CheckReport report = content_tool::CheckContent();
  for (const std::string& error : report.errors) std::cout << error << "\n";
  for (const std::string& warning : report.warnings) std::cout << warning << "\n";
  std::cout << report.filesChecked << " files checked, " << report.errors.size()
            << (report.errors.size() == 1 ? " error" : " errors");
  if (!report.warnings.empty()) {
    std::cout << ", " << report.warnings.size()
              << (report.warnings.size() == 1 ? " warning" : " warnings");
  }
  std::cout << "\n";
  // Warnings alone still count as success.
  return report.errors.empty() ? 0 : 1;
}

int RunFuzzDictionary(const std::string& output) {
  std::string error;
  if (!content_tool::WriteText(output, content_tool::BuildFuzzDictionary(), error)) {
    return Fail(error);
  }
  std::cout << "wrote " << output << "\n";
  return 0;
}

int RunApply(const std::string& patchFile) {
  std::vector<std::string> written;
  std::vector<std::string> errors;
  if (!content_tool::ApplyPatchFile(patchFile, written, errors)) {
    for (const std::string& error : errors) std::cerr << "content: " << error << "\n";
    std::cerr << "content: nothing was written\n";
    return 1;
  }
  for (const std::string& file : written) std::cout << "wrote " << file << "\n";
  // A patch may succeed without altering a file; the exit code is 0 then too.
  if (written.empty()) std::cout << "the patch changes nothing\n";
  return 0;
}

// The defaults double as "not given": RunSpawnPegs takes count 0 as no pegs to add and a negative
// seed as no seed.
struct SpawnOptions {
  std::string templatePath;
  std::string spawner;
  bool clear = false;
  int count = 0;
  bool arrange = false;
  std::int64_t seed = -1;
};

// Runs the requested steps on the document in memory and writes once at the end, so a failure
// before Save, even after Clear, leaves the file on disk as it was.
int RunSpawnPegs(const SpawnOptions& options) {
  // A seed alone is not work, since it changes no entry.
  if (!options.clear && options.count <= 0 && !options.arrange) {
    return Fail("spawn-pegs: nothing to do (give --clear, --count N or --arrange)");
  }
  content_tool::SpawnerFile file;
  std::string error;
  if (!file.Open(options.templatePath, options.spawner, error)) return Fail(error);
  if (options.seed >= 0) file.Seed(static_cast<std::uint32_t>(options.seed));
  // Clearing before spawning makes the names of new pegs start again at number 1, and lets ids be
  // reused when the removed entries held the highest ones.
  if (options.clear) file.Clear();
  if (options.count > 0 && !file.Spawn(options.count, error)) return Fail(error);
  // After Spawn this only repeats the same positions; it matters when --arrange is given without
  // --count.
  if (options.arrange) file.ArrangeChildren();
  if (!file.Save(error)) return Fail(error);
  std::cout << options.templatePath << ": " << file.ChildCount() << " children under the spawner\n";
  return 0;
}

}  // namespace

// CLI11 keeps references to the option variables and fills them while parsing, so they are
// declared at this level, where they outlive the parse.
int main(int argc, char** argv) {
  CLI::App app{"Rope Field content tool"};
  std::string contentFolder;
  app.add_option("--content", contentFolder, "the content folder (default: the build's)");
  app.require_subcommand(1);

  std::string schemaOutput;
  CLI::App* schema = app.add_subcommand("schema", "write the JSON Schema of content files");
  schema->add_option("--output", schemaOutput,
                     "where to write it (default: <content>/schema.json)");

  CLI::App* check = app.add_subcommand("check", "load every content file and report each error");

  std::string dictionaryOutput;
  CLI::App* dictionary = app.add_subcommand(
      "fuzz-dictionary", "write the content fuzz target's dictionary of edge values");
  dictionary->add_option("--output", dictionaryOutput, "where to write it")->required();

  SpawnOptions spawn;
  CLI::App* spawnPegs = app.add_subcommand(
      "spawn-pegs", "fill the peg spawner of a level template and write it back");
  spawnPegs->add_option("template", spawn.templatePath, "the template's content path")->required();
  spawnPegs->add_option("--spawner", spawn.spawner,
                        "the spawner object's name, when there are several");
  spawnPegs->add_flag("--clear", spawn.clear, "remove the spawner's children first");
  spawnPegs->add_option("--count", spawn.count, "pegs to add (then the children are arranged)")
      ->check(CLI::Range(0, content_tool::SpawnerFile::kMostPegsAtOnce));
  spawnPegs->add_flag("--arrange", spawn.arrange, "lay the spawner's children on its grid");
  // The upper limit is the largest unsigned 32-bit value, so the cast in RunSpawnPegs loses
  // nothing.
  spawnPegs->add_option("--seed", spawn.seed, "seed of the random choice, so that a run repeats")
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{4294967295}));

  std::string patchFile;
  CLI::App* apply = app.add_subcommand(
      "apply", "apply a JSON Patch per content file (as the tuner writes), checked before writing");
  apply->add_option("patch", patchFile, "the patch file, {\"<content path>\": [operations]}")
      ->required();

  // The macro returns from main on --help or a usage error, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);
  // Made absolute so that the folder no longer depends on the working directory.
  if (!contentFolder.empty()) platform::ContentRoot::Set(std::filesystem::absolute(contentFolder));

  // SpawnerFile asks for the current engine in Open and Save, so one must exist before a command
  // starts. As a local of main it also outlives the SpawnerFile inside RunSpawnPegs.
  platform::Engine engine;
  if (schema->parsed()) return RunSchema(schemaOutput);
  if (check->parsed()) return RunCheck();
  if (dictionary->parsed()) return RunFuzzDictionary(dictionaryOutput);
  if (apply->parsed()) return RunApply(patchFile);
  // Exactly one subcommand is required, so spawn-pegs is the only one left at this point.
  return RunSpawnPegs(spawn);
}
