/*
 * Turns a finished search into files for people and tools: a table, a Markdown summary, a patch
 * and a plot script. WriteTuneOutput is the entry point; it builds each text with the functions
 * above it, writes them in turn and then has the plots drawn. The texts are made only from the
 * plan and the outcome, whose settings and figures are matched to axes and targets by index.
 * TuneCsv and TunePlotScript are coupled, because the script addresses the table's columns by
 * number.
 */
#include "apps/sim/TuneOutput.h"

#include <fmt/format.h>

#include "apps/sim/BalanceOutput.h"
#include "apps/sim/Timeline.h"
#include "apps/sim/TuneObjective.h"
#include "apps/sim/TunePatch.h"
#include "platform/core/DataFile.h"

namespace sim {
namespace {

std::string Figure(const std::optional<double>& figure) {
  return figure ? fmt::format("{:.2f}", *figure) : "";
}

// Compares with the plain limit and leaves the margin out, unlike the candidate's own `met`. With
// an at-most limit of 10 and a margin of 10 %, a figure of 9.5 reads "yes" here although the
// candidate still has a shortfall of 0.05.
std::string Met(const std::optional<double>& figure, const TuneTarget& target) {
  if (!figure) return "**no** (never)";
  const bool met = target.atMost ? *figure <= target.limit : *figure >= target.limit;
  return met ? "yes" : "**no**";
}

// The plot's panel for one column of tune.csv, points over the candidates.
std::string Panel(const std::string& label, std::size_t column, const std::string& extra) {
  // `column` counts from 1, as gnuplot does. `extra` continues the same plot command, so it has to
  // begin with a comma.
  return fmt::format(
      "set ylabel \"{}\"\nplot \"tune.csv\" using 1:{} with points pt 7 ps 0.8 "
      "title \"{}\"{}\n",
      label, column, label, extra);
}

}  // namespace

std::string TuneCsv(const TunePlan& plan, const TuneOutcome& outcome) {
  std::string csv = "candidate,batch";
  for (const TuneAxis& axis : plan.axes) csv += "," + CsvField(axis.label);
  for (const TuneTarget& target : plan.targets) csv += "," + target.figure->key;
  // TunePlotScript works out its column numbers from this layout, so a column added or moved
  // before `objective` has to be changed there as well.
  csv += ",distance,objective,met,failure,batchSeconds\n";
  for (const TuneRow& row : outcome.rows) {
    csv += fmt::format("{},{}", row.candidate, row.batch);
    for (const nlohmann::json& value : row.setting) csv += "," + value.dump();
    // A failed candidate still has one empty figure per target from ScoreCandidate, which keeps
    // the later columns in place.
    for (const auto& figure : row.figures) csv += "," + Figure(figure);
    csv += fmt::format(",{:.6f},{:.6f},{},{},{:.1f}\n", row.distance, row.objective,
                       row.met ? 1 : 0, CsvField(row.failure), row.batchSeconds);
  }
  return csv;
}

std::string TuneSummary(const TunePlan& plan, const TuneOutcome& outcome) {
  std::string text = "# Tune\n\n";
  const int seeds = static_cast<int>(plan.seeds.size());
  text += fmt::format(
      "{} candidates, {} bot runs ({} seeds of {:g} minutes each), {:.0f} s of wall time; "
      "stopped because {}.\n\n",
      outcome.rows.size(), outcome.runs, seeds, plan.minutes, outcome.wallSeconds,
      outcome.stopReason.empty() ? "nothing was left to do" : outcome.stopReason);
  // Everything below reads the best row, indexing its settings by axis and its figures by target,
  // so an outcome without one has to leave here.
  if (!outcome.best) return text + "No candidate was played.\n";
  const TuneRow& best = outcome.rows[*outcome.best];
  text += best.met ? fmt::format("Candidate {} meets every target with a margin of {:g} %.\n\n",
                                 best.candidate, plan.margin * 100)
                   : fmt::format(
                         "No candidate met every target with a margin of {:g} %; the "
                         "nearest is candidate {}.\n\n",
                         plan.margin * 100, best.candidate);
  if (!best.failure.empty()) text += "It failed: " + best.failure + "\n\n";
  text += "| Setting | File | Pointer | Range | Start | Best |\n|---|---|---|---|---|---|\n";
  for (std::size_t i = 0; i < plan.axes.size(); ++i) {
    const TuneAxis& axis = plan.axes[i];
    // On a scale axis the range and the best value are factors, marked with ×, while the Start
    // column shows the content's own numbers.
    const std::string times = axis.scale ? "×" : "";
    text += fmt::format("| {} | `{}` | `{}` | {}{:g} to {}{:g}{} | {} | {}{} |\n", axis.label,
                        axis.file, axis.pointer, times, axis.min, times, axis.max,
                        axis.log ? " (log)" : "", axis.start.dump(), times, best.setting[i].dump());
  }
  text += "\n| Figure | Best candidate (worst seed) | Target | Met |\n|---|---|---|---|\n";
  for (std::size_t i = 0; i < plan.targets.size(); ++i) {
    const TuneTarget& target = plan.targets[i];
    const auto& figure = best.figures[i];
    text += fmt::format("| {} (`{}`) | {} | {} {:g} | {} |\n", target.figure->description,
                        target.figure->key, figure ? fmt::format("{:.1f}", *figure) : "never",
                        target.atMost ? "≤" : "≥", target.limit, Met(figure, target));
  }
  text +=
      "\nApply it with `content apply best.patch.json` (the path of this folder's file); "
      "it refuses to write when the content has changed since the tune or the result "
      "fails the content check.\n\n"
      "![Objective and figures over the candidates](tune.png)\n\n"
      "Data: `tune.csv` (one row per candidate).\n";
  return text;
}

// In the script, 1/0 is gnuplot's way to skip a point. The objective is raised to at least 1e-4
// because a distance of 0, possible at the starting content, has no place on a logarithmic axis.
// `best` is a gnuplot variable holding the running minimum while the rows are read, so the table
// has to stay in candidate order.
std::string TunePlotScript(const TunePlan& plan) {
  // Columns 1 and 2 are candidate and batch, so the axes begin at 3. With 2 axes and 3 targets the
  // figures are columns 5 to 7, distance is 8 and the objective is 9, which the next line gets as
  // 5 + 3 + 1.
  const std::size_t firstFigure = 3 + plan.axes.size();
  const std::size_t objective = firstFigure + plan.targets.size() + 1;
  std::string page = fmt::format(
      "set multiplot layout {},1 title \"Tune: objective and figures over the candidates\"\n"
      "set grid\nset key left top\nset xlabel \"candidate\"\n",
      plan.targets.size() + 1);
  // Failed candidates carry a huge objective; they are left out of the plot.
  page += fmt::format(
      "set ylabel \"objective (below 1: every target met)\"\nset logscale y\nbest = 1e300\n"
      "plot \"tune.csv\" using 1:(${0} < {1:g} ? (${0} > 1e-4 ? ${0} : 1e-4) : 1/0) with points "
      "pt 7 ps 0.8 title \"objective\", \"\" using 1:(${0} < {1:g} ? (best = (${0} < best ? "
      "${0} : best), (best > 1e-4 ? best : 1e-4)) : 1/0) with steps lw 2 title \"best so far\"\n"
      "unset logscale y\n",
      objective, kFailedObjective);
  for (std::size_t i = 0; i < plan.targets.size(); ++i) {
    const TuneTarget& target = plan.targets[i];
    page += Panel(target.figure->key, firstFigure + i,
                  fmt::format(", {:g} with lines lw 2 title \"target {} {:g}\"", target.limit,
                              target.atMost ? "at most" : "at least", target.limit));
  }
  page += "unset multiplot\n";
  // 300 pixels for each target's panel and for the objective's: 3 targets make 1200.
  const int height = 300 * static_cast<int>(plan.targets.size() + 1);
  // The whole page goes in twice, once per terminal, since gnuplot draws to the terminal set at
  // that moment. Each copy sets `best` back to 1e300, so the second drawing does not inherit the
  // first one's minimum.
  return fmt::format(
      "set datafile separator \",\"\n"
      "set terminal pngcairo size 1000,{0} font \"Liberation Sans,11\" noenhanced\n"
      "set output \"tune.png\"\n{1}"
      "set terminal svg size 1000,{0} font \"Liberation Sans,11\" noenhanced\n"
      "set output \"tune.svg\"\n{1}unset output\n",
      height, page);
}

bool WriteTuneOutput(const std::filesystem::path& folder, const TunePlan& plan,
                     const TuneOutcome& outcome, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // The error code decides, not the return value, which is also false when the folder already
  // exists.
  if (failure) {
    error = "cannot create " + folder.string() + ": " + failure.message();
    return false;
  }
  // A best candidate that failed has nothing worth applying, so the file then holds an empty
  // object, as it does when no candidate was played.
  const nlohmann::ordered_json patch =
      outcome.best && outcome.rows[*outcome.best].failure.empty()
          ? BestPatch(plan.axes, outcome.rows[*outcome.best].setting, plan.significantDigits)
          : nlohmann::ordered_json::object();
  // The first write that fails ends the chain. The table comes before the plots because the script
  // reads it.
  if (!platform::WriteDataFile(folder / "tune.csv", TuneCsv(plan, outcome), error) ||
      !platform::WriteDataFile(folder / "summary.md", TuneSummary(plan, outcome), error) ||
      !platform::WriteDataFile(folder / "best.patch.json", patch.dump(2) + "\n", error)) {
    return false;
  }
  if (outcome.rows.empty()) return true;
  return platform::WriteDataFile(folder / "tune.gp", TunePlotScript(plan), error) &&
         DrawPlots(folder, "tune.gp", error);
}

}  // namespace sim
