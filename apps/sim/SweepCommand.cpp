/*
 * Runs a parameter sweep from the command line by starting this same program once per setting. The
 * sweep file is parsed into a plan, the plan is played in child processes, and the collected
 * figures are printed to standard output as one table. Errors that stop the sweep beforehand go to
 * the log and end it with exit code 1.
 */
#include "apps/sim/SweepCommand.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "apps/sim/ChildProcess.h"
#include "apps/sim/Sweep.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/Log.h"

namespace sim {

std::vector<std::string> ChildArguments(const std::vector<std::string>& arguments, bool bot,
                                        const std::vector<std::string_view>& alsoOwn) {
  static constexpr std::array<std::string_view, 6> kOwnOptions = {
      "--sweep", "--jobs", "--report", "--content-dir", "--data-dir", "--balance"};
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // For "--jobs=4" the name is shorter than the argument, so that one entry is dropped. For
    // "--jobs 4" the name is the whole argument, so the entry after it is skipped too.
    const std::string_view name = argument.substr(0, argument.find('='));
    if (std::find(kOwnOptions.begin(), kOwnOptions.end(), name) == kOwnOptions.end() &&
        std::find(alsoOwn.begin(), alsoOwn.end(), name) == alsoOwn.end()) {
      kept.push_back(arguments[i]);
    } else if (name.size() == argument.size()) {
      ++i;  // the option's value is the next argument
    }
  }
  if (bot && std::find(kept.begin(), kept.end(), "--bot") == kept.end()) kept.push_back("--bot");
  return kept;
}

int RunSweepCommand(const SweepCommand& command) {
  std::ifstream file(command.sweepFile);
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  // A file that did not open skips the parser and leaves `error` empty, which is why the log line
  // below supplies its own message.
  const auto plan = file ? ParseSweep(text.str(), command.sweepFile, error) : std::nullopt;
  if (!plan) {
    platform::Log::Error(file ? error : command.sweepFile + ": cannot open the file");
    return 1;
  }
  const std::filesystem::path simulator = ChildProcess::ThisProgram(error);
  if (simulator.empty()) {
    platform::Log::Error(error);
    return 1;
  }
  const auto results = RunSweep(*plan, {.simulator = simulator,
                                        .childArguments = command.childArguments,
                                        .contentRoot = platform::ContentRoot::Get(),
                                        .jobs = command.jobs});
  std::cout << SweepTable(*plan, results);
  // Success is judged by the failure text alone, after the table is out, so a partly failed sweep
  // still shows its rows.
  const bool allRan = std::all_of(results.begin(), results.end(),
                                  [](const SweepResult& result) { return result.failure.empty(); });
  return allRan ? 0 : 1;
}

}  // namespace sim
