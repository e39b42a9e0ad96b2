/*
 * Runs the simulator over many content settings and tabulates how each one feels. ParseSweep
 * checks a JSON plan and its size, SweepGrid expands it into every combination of values, and
 * RunSettings gives each combination its own changed copy of the content and a child process. The
 * children leave a report and a log in their folders, from which the results are read back before
 * the folders are cleared. Results keep the order of the runs, and a failure is stored in its own
 * result, so one bad setting does not stop the others.
 */
#include "apps/sim/Sweep.h"

#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "apps/sim/ChildProcess.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/DataFile.h"
#include "platform/reflect/JsonText.h"

namespace sim {
namespace {

using Json = nlohmann::json;

// Returns false in every case, so a reader can set the error and leave in one statement. A message
// reads like "plan.json: /axes/0/file: expected a text".
bool Fail(std::string& error, const std::string& origin, const std::string& path,
          const std::string& message) {
  error = origin + ": " + path + ": " + message;
  return false;
}

// False means the file could not be opened; an empty file gives an empty text and true.
bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The library throws on a malformed pointer; this turns the exception into an empty result. It
// checks the form only, not whether the pointer leads anywhere.
std::optional<Json::json_pointer> PointerOf(const std::string& text) {
  try {
    return Json::json_pointer(text);
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

// Checks one axis from the plan and fills it in as it goes, so after a failure the axis may be
// half filled and the caller drops it.
bool ReadAxis(const Json& entry, const std::string& path, const std::string& origin,
              SweepAxis& axis, std::string& error) {
  if (!entry.is_object()) return Fail(error, origin, path, "expected an object");
  for (const char* key : {"file", "pointer"}) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
      return Fail(error, origin, path + "/" + key, "expected a text");
    }
  }
  axis.file = entry["file"].get<std::string>();
  axis.pointer = entry["pointer"].get<std::string>();
  std::string normalized, pathError;
  if (!platform::ContentRoot::Normalize(axis.file, normalized, pathError)) {
    return Fail(error, origin, path + "/file", pathError);
  }
  // The normalized form is kept, so later steps work with one spelling of the path.
  axis.file = normalized;
  if (!PointerOf(axis.pointer)) {
    return Fail(error, origin, path + "/pointer", "not a JSON pointer (\"/a/0/b\")");
  }
  // The pointer heads the table column unless the entry brings its own label.
  axis.label = axis.pointer;
  if (const auto label = entry.find("label"); label != entry.end()) {
    if (!label->is_string()) return Fail(error, origin, path + "/label", "expected a text");
    axis.label = label->get<std::string>();
  }
  const auto values = entry.find("values");
  // An empty list is refused because it would multiply the whole grid down to nothing.
  if (values == entry.end() || !values->is_array() || values->empty()) {
    return Fail(error, origin, path + "/values", "expected a list of one value or more");
  }
  // Values are kept as plain JSON of any type; nothing here compares them with what the content
  // file holds.
  axis.values.assign(values->begin(), values->end());
  return true;
}

// The run's first logged error, as ": <message>", so a table row says why it failed.
std::string FirstError(const std::string& log) {
  static constexpr std::string_view kMark = "[error] ";
  const std::size_t at = log.find(kMark);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + kMark.size();
  // If the message is the log's last text with no line end, find gives npos and the oversized
  // length makes substr take the rest.
  return ": " + log.substr(begin, log.find('\n', begin) - begin);
}

// Rounded for display only: 60.04 prints as 60.0 but still misses a limit of 60, since Meets gets
// the unrounded figure.
std::string Cell(const std::optional<double>& figure) {
  return figure ? fmt::format("{:.1f}", *figure) : "never";
}

}  // namespace

std::optional<SweepPlan> ParseSweep(const std::string& text, const std::string& origin,
                                    std::string& error) {
  std::string problem;
  const std::optional<Json> parsed = platform::reflect::ParseJson(text, problem);
  if (!parsed) {
    Fail(error, origin, "/", problem);
    return std::nullopt;
  }
  const Json& root = *parsed;
  // A root that is no object gets the end iterator, so one test below covers it together with a
  // missing key.
  const auto axes = root.is_object() ? root.find("axes") : root.end();
  if (axes == root.end() || !axes->is_array() || axes->empty()) {
    Fail(error, origin, "/axes", "expected a list of one axis or more");
    return std::nullopt;
  }
  SweepPlan plan;
  for (std::size_t i = 0; i < axes->size(); ++i) {
    SweepAxis axis;
    if (!ReadAxis((*axes)[i], "/axes/" + std::to_string(i), origin, axis, error)) {
      return std::nullopt;
    }
    plan.axes.push_back(std::move(axis));
  }
  // Counted before anything is built: a few long axes multiply past any machine.
  std::size_t cells = 1;
  for (const SweepAxis& axis : plan.axes) {
    // Dividing the limit instead of multiplying the sizes cannot overflow. If the limit were 1000
    // with 50 cells so far, an axis of 20 values would pass and one of 21 would be refused. The
    // divisor is never 0, as ReadAxis refuses empty axes.
    if (axis.values.size() > kMostSweepCells / cells) {
      Fail(error, origin, "/axes",
           fmt::format("the grid has more than {} settings; split the sweep", kMostSweepCells));
      return std::nullopt;
    }
    cells *= axis.values.size();
  }
  return plan;
}

// Grows the grid one axis at a time, extending every partial setting by every value. Axes of 2 and
// 3 values give 1, then 2, then 6 settings, with the last axis changing fastest.
std::vector<std::vector<ContentOverride>> SweepGrid(const SweepPlan& plan) {
  // Starts with one empty setting, not with no settings: the loops extend what is there, and an
  // empty grid would stay empty.
  std::vector<std::vector<ContentOverride>> grid = {{}};
  for (const SweepAxis& axis : plan.axes) {
    std::vector<std::vector<ContentOverride>> next;
    for (const auto& partial : grid) {
      for (const Json& value : axis.values) {
        auto setting = partial;
        setting.push_back({axis.file, axis.pointer, value});
        next.push_back(std::move(setting));
      }
    }
    grid = std::move(next);
  }
  return grid;
}

// Copies the content tree and changes the copy; the source is only read. On failure it returns
// false with the error set and leaves whatever was copied for the caller to remove.
bool WriteOverriddenContent(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<ContentOverride>& overrides, std::string& error) {
  std::error_code failure;
  // Only the parent is made here; the recursive copy creates the target folder itself.
  std::filesystem::create_directories(to.parent_path(), failure);
  if (!failure) {
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, failure);
  }
  if (failure) {
    error = "cannot copy " + from.string() + " to " + to.string() + ": " + failure.message();
    return false;
  }
  // Each file is read once and written once, with every override that names it.
  std::map<std::string, Json> documents;
  for (const ContentOverride& entry : overrides) {
    std::string file, pathError;
    // Normalized again because settings can also reach RunSettings directly, without passing
    // through ParseSweep. It also makes two spellings of one path share a document.
    if (!platform::ContentRoot::Normalize(entry.file, file, pathError)) {
      error = entry.file + ": " + pathError;
      return false;
    }
    auto document = documents.find(file);
    if (document == documents.end()) {
      std::string text;
      // Read from the copy, so a file the content does not have is reported here and not created.
      if (!ReadText(to / file, text)) {
        error = file + ": cannot read the content file";
        return false;
      }
      std::string problem;
      std::optional<Json> parsed = platform::reflect::ParseJson(text, problem);
      if (!parsed) {
        error = file + ": " + problem;
        return false;
      }
      document = documents.emplace(file, std::move(*parsed)).first;
    }
    const auto pointer = PointerOf(entry.pointer);
    // The check has to come before the assignment: indexing a JSON value by pointer can create
    // missing keys, so a misspelled pointer would add a setting instead of failing.
    if (!pointer || !document->second.contains(*pointer)) {
      error = file + ": " + entry.pointer + ": names nothing in the file";
      return false;
    }
    // Overrides apply in order to the same document, so the last of two with the same pointer
    // wins.
    document->second[*pointer] = entry.value;
  }
  // Reached only when every override has been applied, so a bad one leaves all the copied files as
  // they were.
  for (const auto& [file, document] : documents) {
    std::ofstream out(to / file, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << '\n';
    if (!out) {
      error = "cannot write " + (to / file).string();
      return false;
    }
  }
  return true;
}

// Builds a Markdown table with one row per result: its number, the axis values, a cell per feel
// target and the verdict. The plan supplies only the headings, so each result's setting must
// follow the order of the plan's axes.
std::string SweepTable(const SweepPlan& plan, const std::vector<SweepResult>& results) {
  std::string header = "| # |";
  std::string rule = "|---|";
  for (const SweepAxis& axis : plan.axes) {
    header += " " + axis.label + " |";
    rule += "---|";
  }
  for (const FeelTarget& target : FeelTargets()) {
    header += fmt::format(" {} ({}) |", target.key, target.LimitText());
    rule += "---|";
  }
  header += " all met |\n";
  rule += "---|\n";
  std::string table = header + rule;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SweepResult& result = results[i];
    // Counts from 1, as the run folders do, so row 3 belongs to folder 3.
    std::string row = fmt::format("| {} |", i + 1);
    // Appended piece by piece: GCC's Release build warns (-Wrestrict) about " " + string.
    for (const ContentOverride& entry : result.setting) {
      row.append(" ").append(entry.value.dump()).append(" |");
    }
    if (!result.failure.empty()) {
      // Dashes fill the target columns, which puts the failure text in the last one and keeps the
      // row as wide as the header.
      for (std::size_t k = 0; k < FeelTargets().size(); ++k) row += " – |";
      table += row + " failed: " + result.failure + " |\n";
      continue;
    }
    for (const FeelTarget& target : FeelTargets()) {
      // An empty figure prints as "never" and is marked as missed, since a target is met only by a
      // figure that exists.
      row.append(" ")
          .append(Cell(result.feel.*target.figure))
          .append(Meets(result.feel, target) ? " |" : " ✗ |");
    }
    table += row + (MeetsAll(result.feel) ? " yes |\n" : " no |\n");
  }
  return table;
}

std::vector<SweepResult> RunSweep(const SweepPlan& plan, const SweepOptions& options) {
  std::vector<SweepRun> runs;
  // A grid run has no arguments of its own; only the shared ones from the options apply.
  for (auto& setting : SweepGrid(plan)) runs.push_back({std::move(setting), {}});
  return RunSettings(runs, options);
}

// Keeps up to options.jobs children going, starting new ones as slots come free and collecting
// whichever ends first. It returns once nothing is left to start or wait for, with one result per
// run at the same index.
std::vector<SweepResult> RunSettings(const std::vector<SweepRun>& runs,
                                     const SweepOptions& options) {
  std::vector<SweepResult> results(runs.size());
  std::string folderError;
  const std::filesystem::path base = platform::MakeTemporaryFolder("ropefield-sweep", folderError);
  if (base.empty()) {
    // With nowhere to work, every run gets the same failure and exit code -1, so the caller still
    // receives a full list.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      results[i] = {runs[i].setting, -1, {}, "cannot make a temporary folder: " + folderError};
    }
    return results;
  }
  auto folderOf = [&](std::size_t i) { return base / std::to_string(i + 1); };

  // A setting's copy of the content goes as soon as its run ends (a long sweep would
  // otherwise hold one copy per setting); only a failed run's log stays.
  auto release = [&](std::size_t i) {
    std::error_code ignored;
    std::filesystem::remove_all(folderOf(i) / "content", ignored);
    // The failure text decides what stays, so it must be set before release is called. A run that
    // failed before its log existed, for example while copying content, loses its whole folder.
    if (results[i].failure.empty() || !std::filesystem::exists(folderOf(i) / "sim.log")) {
      std::filesystem::remove_all(folderOf(i), ignored);
    }
  };
  // Maps a child's process id to its run's index, so children may end in any order and still fill
  // the right result.
  std::map<int, std::size_t> running;
  std::size_t next = 0;
  auto finish = [&](std::size_t i, int code) {
    SweepResult& result = results[i];
    result.exitCode = code;
    std::string text;
    // Parsing without exceptions turns a broken report into a value that is no object, which the
    // checks below treat like a missing one.
    const Json report =
        ReadText(folderOf(i) / "report.json", text) ? Json::parse(text, nullptr, false) : Json();
    // Figures are taken even when the exit code is not 0, though SweepTable shows such a run as
    // failed.
    if (report.is_object() && report.contains("feel")) result.feel = FeelFromJson(report["feel"]);
    // The exit code goes first: a run that ended badly is reported with its first logged error,
    // and a missing feel object is named only when the run itself claimed success.
    if (code != 0) {
      std::string log;
      ReadText(folderOf(i) / "sim.log", log);
      result.failure = fmt::format("exit code {}{}, see {}", code, FirstError(log),
                                   (folderOf(i) / "sim.log").string());
    } else if (!report.is_object() || !report.contains("feel")) {
      result.failure = "the report has no feel figures";
    }
    // Comes last, because it deletes the report and log read above.
    release(i);
  };
  while (next < runs.size() || !running.empty()) {
    // A job count of 0 or less is treated as 1; otherwise no child would start and the outer loop
    // would never end.
    while (next < runs.size() && static_cast<int>(running.size()) < std::max(options.jobs, 1)) {
      const std::size_t i = next++;
      results[i].setting = runs[i].setting;
      const std::filesystem::path folder = folderOf(i);
      std::string error;
      if (!WriteOverriddenContent(options.contentRoot, folder / "content", runs[i].setting,
                                  error)) {
        results[i].failure = error;
        release(i);
        // A run that fails before its child starts takes no slot, so the next one is tried
        // straight away.
        continue;
      }
      std::vector<std::string> arguments = {options.simulator.string()};
      arguments.insert(arguments.end(), options.childArguments.begin(),
                       options.childArguments.end());
      arguments.insert(arguments.end(), runs[i].arguments.begin(), runs[i].arguments.end());
      // These paths point into the run's own folder, which keeps children running side by side
      // from sharing content or reports.
      arguments.insert(arguments.end(), {"--content-dir", (folder / "content").string(), "--report",
                                         (folder / "report.json").string()});
      ChildProcess child =
          ChildProcess::Start(arguments, {.outputFile = folder / "sim.log"}, error);
      if (!child.Started()) {
        results[i].failure = error;
        release(i);
        continue;
      }
      running.emplace(child.pid(), i);
    }
    // Happens when the last runs all failed to start; the outer condition then ends the loop, and
    // there is no child to wait for.
    if (running.empty()) continue;
    const auto [pid, code] = ChildProcess::WaitAny();
    const auto found = running.find(pid);
    // A process id that is not in the map belongs to no run here, so its exit code is dropped.
    if (found == running.end()) {
      if (pid < 0) break;
      continue;
    }
    finish(found->second, code);
    running.erase(found);
  }
  // The folder stays only for the logs of failed runs.
  std::error_code ignored;
  if (std::filesystem::is_empty(base, ignored)) std::filesystem::remove(base, ignored);
  return results;
}

}  // namespace sim
