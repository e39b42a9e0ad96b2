/*
 * Plays batches of bot runs, either in child processes on this machine or as Slurm job arrays that
 * trade files with this process. For Slurm, Check comes first: it puts the content and task.sh in
 * the shared folder and points the options at that copy. Run then fills a fresh batch folder,
 * submits one task per run, polls until the job is gone and collects the result files. Each task
 * ends up in RunTuneTask, which picks its run by array index and plays it through RunSettings, as
 * the local executor does. The two sides share only file names and JSON keys, so they must change
 * together.
 */
#include "apps/sim/TuneExecutor.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "apps/sim/ChildProcess.h"
#include "platform/core/DataFile.h"
#include "platform/reflect/JsonText.h"

namespace sim {
namespace {

using Json = nlohmann::json;

// Written by SlurmExecutor::Run and read by RunTuneTask in another process, which has no other way
// to learn what to play.
constexpr const char* kRunsFile = "runs.json";
// Batches are written by this program; a far larger file is not one of them.
constexpr std::size_t kMostBatchBytes = 256 << 20;

// The task script takes everything it runs from its arguments, which sbatch hands over
// without a shell reading them, so no folder name can change what the task does.
constexpr const char* kTaskScript =
    "#!/bin/sh\n"
    "# One task of a tune batch: the simulator ($1) plays one run of the batch folder ($2).\n"
    "exec \"$1\" --tune-task \"$2\"\n";

class LocalExecutor final : public TuneExecutor {
 public:
  explicit LocalExecutor(SweepOptions options) : _options(std::move(options)) {}
  bool Check(std::string&) override { return true; }
  std::vector<SweepResult> Run(const std::vector<SweepRun>& runs) override {
    return RunSettings(runs, _options);
  }

 private:
  SweepOptions _options;
};

// The task number is the zero-based index of the run in the batch: the fourth run's result is
// result-3.json. The task writes under this name and Run looks for it there.
std::string ResultName(std::size_t task) {
  return fmt::format("result-{}.json", task);
}

// The setting is left out because Run fills it in from its own list of runs.
Json ResultToJson(const SweepResult& result) {
  return {{"exitCode", result.exitCode},
          {"failure", result.failure},
          {"feel", FeelToJson(result.feel)}};
}

// Holds what a task needs to rebuild its SweepOptions, apart from the job count. The content root
// must already be the shared copy when this is called, since other nodes open that path.
Json RunsToJson(const std::vector<SweepRun>& runs, const SweepOptions& options) {
  Json list = Json::array();
  for (const SweepRun& run : runs) {
    Json setting = Json::array();
    for (const ContentOverride& entry : run.setting) {
      setting.push_back({{"file", entry.file}, {"pointer", entry.pointer}, {"value", entry.value}});
    }
    list.push_back({{"setting", setting}, {"arguments", run.arguments}});
  }
  return {{"simulator", options.simulator.string()},
          {"childArguments", options.childArguments},
          {"contentRoot", options.contentRoot.string()},
          {"runs", list}};
}

// The first line of a command's output, for an error message.
std::string FirstLine(const std::filesystem::path& file) {
  // A file that cannot be read and one with an empty first line both give "no output". Check and
  // WaitForJob compare against that exact text to recognise an empty listing, so it is more than
  // wording for a message.
  std::string error;
  const std::string text = platform::ReadDataFile(file, error, 1 << 20).value_or("");
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "no output" : line;
}

class SlurmExecutor final : public TuneExecutor {
 public:
  explicit SlurmExecutor(SlurmOptions options) : _options(std::move(options)) {}

  bool Check(std::string& error) override {
    std::error_code failure;
    std::filesystem::create_directories(_options.sharedFolder, failure);
    if (failure) {
      error = "cannot make the shared folder " + _options.sharedFolder.string() + ": " +
              failure.message();
      return false;
    }
    const std::filesystem::path log = _options.sharedFolder / "sinfo.log";
    std::vector<std::string> arguments = {"sinfo", "--noheader", "--format=%P %a"};
    if (!_options.partition.empty()) arguments.push_back("--partition=" + _options.partition);
    ChildProcess sinfo = ChildProcess::Start(arguments, {.outputFile = log}, error);
    if (!sinfo.Started()) {
      error += " (is Slurm installed? scripts/install-deps installs slurm-wlm)";
      return false;
    }
    if (const int code = sinfo.Wait(); code != 0) {
      error = fmt::format("cannot reach the Slurm controller (sinfo exit code {}): {}", code,
                          FirstLine(log));
      return false;
    }
    // A partition the cluster does not know gives an empty listing with exit code 0, so the exit
    // code test above does not catch it.
    if (!_options.partition.empty() && FirstLine(log) == "no output") {
      error = "the Slurm cluster has no partition " + _options.partition;
      return false;
    }
    // Every node reads the starting content from the shared folder.
    const std::filesystem::path content = _options.sharedFolder / "content";
    // The old copy has to go first: the copy below has no overwrite option and reports an error on
    // a file that already exists, and files since dropped from the content would linger.
    std::filesystem::remove_all(content, failure);
    std::filesystem::copy(_options.run.contentRoot, content,
                          std::filesystem::copy_options::recursive, failure);
    if (failure) {
      error = "cannot copy the content to " + content.string() + ": " + failure.message();
      return false;
    }
    // Run writes this path into every runs.json, so Check must have succeeded before the first
    // batch. It must also run just once, because the content root now names the very folder that
    // Check empties.
    _options.run.contentRoot = content;
    return platform::WriteDataFile(_options.sharedFolder / "task.sh", kTaskScript, error);
  }

  std::vector<SweepResult> Run(const std::vector<SweepRun>& runs) override {
    std::vector<SweepResult> results(runs.size());
    // Settings are filled in before anything can fail, so a result without a played run still
    // tells which setting it belongs to.
    for (std::size_t i = 0; i < runs.size(); ++i) results[i].setting = runs[i].setting;
    // Submit needs at least one run: with a count of 0, the unsigned count - 1 would wrap round to
    // a huge array.
    if (runs.empty()) return results;
    const std::filesystem::path batch = _options.sharedFolder / fmt::format("batch-{}", ++_batches);
    std::string error;
    std::error_code failure;
    // Batch numbers restart at 1 with each executor, so the folder may hold an earlier search's
    // results. Left there, an old result-0.json would be taken for this batch's when the new task
    // wrote none.
    std::filesystem::remove_all(batch, failure);
    std::filesystem::create_directories(batch, failure);
    if (failure) {
      error = "cannot make " + batch.string() + ": " + failure.message();
    } else if (platform::WriteDataFile(batch / kRunsFile, RunsToJson(runs, _options.run).dump(),
                                       error)) {
      // A failure here is not returned but kept in the error text. The loop below still looks for
      // each result, and adds that text to the runs that have none.
      Submit(batch, runs.size(), error);
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::string problem;
      const auto text = platform::ReadDataFile(batch / ResultName(i), problem, 1 << 20);
      // Parsing with exceptions off gives a discarded value for broken JSON, and a missing file
      // gives null. Neither is an object, so one test covers a task that died before or while
      // writing.
      const Json result = text ? Json::parse(*text, nullptr, false) : Json();
      if (!result.is_object()) {
        results[i].failure = fmt::format("the Slurm task left no result{}; see {}",
                                         error.empty() ? "" : " (" + error + ")",
                                         (batch / fmt::format("task-{}.log", i)).string());
        continue;
      }
      results[i].exitCode = result.value("exitCode", -1);
      results[i].failure = result.value("failure", "");
      results[i].feel = FeelFromJson(result.value("feel", Json()));
    }
    return results;
  }

 private:
  // Task numbers are run indices: 8 runs give --array=0-7, and task 3 plays runs[3], logs to
  // task-3.log and writes result-3.json. Returns once the job has ended, or early with the error
  // set.
  void Submit(const std::filesystem::path& batch, std::size_t count, std::string& error) {
    // Relative to the batch folder, so that no character of its path is read as one of
    // sbatch's file-name patterns.
    std::vector<std::string> arguments = {"sbatch",
                                          "--parsable",
                                          "--job-name=ropefield-tune",
                                          fmt::format("--array=0-{}", count - 1),
                                          "--chdir=" + batch.string(),
                                          "--output=task-%a.log"};
    if (!_options.partition.empty()) arguments.push_back("--partition=" + _options.partition);
    // sbatch passes whatever follows the script path to the script, as $1 and $2, so options for
    // sbatch itself have to be added before this point.
    arguments.insert(arguments.end(), {(_options.sharedFolder / "task.sh").string(),
                                       _options.run.simulator.string(), batch.string()});
    const std::filesystem::path log = batch / "sbatch.log";
    ChildProcess sbatch = ChildProcess::Start(arguments, {.outputFile = log}, error);
    if (!sbatch.Started()) return;
    if (const int code = sbatch.Wait(); code != 0) {
      error = fmt::format("sbatch exit code {}: {}", code, FirstLine(log));
      return;
    }
    // "<job id>" or "<job id>;<cluster>".
    const std::string line = FirstLine(log);
    // "123;west" becomes "123"; without a semicolon the whole line is kept. The digit test then
    // also turns away the "no output" text of an empty log.
    const std::string job = line.substr(0, line.find(';'));
    if (job.empty() || job.find_first_not_of("0123456789") != std::string::npos) {
      error = "sbatch gave no job id: " + line;
      return;
    }
    WaitForJob(batch, job);
  }

  // Polled rather than `sbatch --wait`, whose back-off adds half a minute to short
  // batches. A job no longer listed has ended; a failing query is retried a few times
  // before the job is taken as gone (it is also forgotten some minutes after its end).
  void WaitForJob(const std::filesystem::path& batch, const std::string& job) {
    const std::filesystem::path log = batch / "squeue.log";
    // Counts failures in a row, since a good query sets it back to 0. The fifth ends the wait
    // without an error, and the result files then decide what each run came to.
    for (int failures = 0; failures < kMostQueryFailures;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::string error;
      ChildProcess squeue = ChildProcess::Start(
          {"squeue", "--noheader", "--format=%i", "--jobs=" + job}, {.outputFile = log}, error);
      const int code = squeue.Started() ? squeue.Wait() : -1;
      if (code != 0) {
        ++failures;
        continue;
      }
      failures = 0;
      if (FirstLine(log) == "no output") return;
    }
  }

  static constexpr int kMostQueryFailures = 5;
  SlurmOptions _options;
  // Numbers the batch folders from 1; an empty batch takes no number.
  int _batches = 0;
};

}  // namespace

std::unique_ptr<TuneExecutor> MakeLocalExecutor(SweepOptions options) {
  return std::make_unique<LocalExecutor>(std::move(options));
}

std::unique_ptr<TuneExecutor> MakeSlurmExecutor(SlurmOptions options) {
  return std::make_unique<SlurmExecutor>(std::move(options));
}

// Exit code 2 means the task number or the batch file was unusable, 1 that the result could not be
// written.
int RunTuneTask(const std::filesystem::path& batchFolder) {
  const char* id = std::getenv("SLURM_ARRAY_TASK_ID");
  char* end = nullptr;
  const long task = id ? std::strtol(id, &end, 10) : -1;
  // The null test must come first, because strtol sets the end pointer only when there is an id.
  // Text such as "3x" stops at the x and is refused, and so is a negative number, which the later
  // cast to an unsigned index would make huge.
  if (!id || *end != '\0' || task < 0) {
    std::fprintf(stderr, "sim: --tune-task runs inside a Slurm array task (no task id)\n");
    return 2;
  }
  std::string error;
  const auto text = platform::ReadDataFile(batchFolder / kRunsFile, error, kMostBatchBytes);
  const auto batch = text ? platform::reflect::ParseJson(*text, error) : std::nullopt;
  if (!batch || !batch->is_object() || !(*batch)["runs"].is_array() ||
      static_cast<std::size_t>(task) >= (*batch)["runs"].size()) {
    std::fprintf(stderr, "sim: %s: no run %ld in the batch %s\n", (batchFolder / kRunsFile).c_str(),
                 task, error.c_str());
    return 2;
  }
  SweepRun run;
  // A missing key or a value of the wrong type throws from at() or get(), so the one handler below
  // covers the entry and the batch-wide options alike.
  try {
    const Json& entry = (*batch)["runs"][static_cast<std::size_t>(task)];
    for (const Json& each : entry.at("setting")) {
      run.setting.push_back({each.at("file").get<std::string>(),
                             each.at("pointer").get<std::string>(), each.at("value")});
    }
    run.arguments = entry.at("arguments").get<std::vector<std::string>>();
    // One job is enough, as the array itself provides the parallel runs.
    const SweepOptions options{
        .simulator = batch->at("simulator").get<std::string>(),
        .childArguments = batch->at("childArguments").get<std::vector<std::string>>(),
        .contentRoot = batch->at("contentRoot").get<std::string>(),
        .jobs = 1};
    const SweepResult result = RunSettings({run}, options).front();
    // Written for a failed run too, with its exit code and failure text, so that Run can tell it
    // from a task that left nothing.
    if (!platform::WriteDataFile(batchFolder / ResultName(static_cast<std::size_t>(task)),
                                 ResultToJson(result).dump(), error)) {
      std::fprintf(stderr, "sim: %s\n", error.c_str());
      return 1;
    }
  } catch (const Json::exception& failure) {
    std::fprintf(stderr, "sim: %s: run %ld is malformed: %s\n", (batchFolder / kRunsFile).c_str(),
                 task, failure.what());
    return 2;
  }
  return 0;
}

}  // namespace sim
