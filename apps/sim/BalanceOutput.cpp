/*
 * Turns a recorded timeline into a results folder: two CSV tables, a Markdown summary and charts
 * drawn by gnuplot. WriteBalance sets the order, and the CSV files must be on disk before gnuplot
 * starts, because the plot script reads them by name from the folder it runs in. The script also
 * picks CSV columns by position, so it has to change together with the code that writes them.
 * Failures come back as false with the reason in the caller's error string, and files already
 * written stay in place.
 */
#include "apps/sim/BalanceOutput.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "apps/sim/ChildProcess.h"

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

// Checks the stream once after writing: a failed open leaves it in a failed state too, so both
// cases end in the same message. Binary mode keeps line ends the same on every platform.
bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

std::size_t CountOf(const Timeline& timeline, Kind kind) {
  return static_cast<std::size_t>(
      std::count_if(timeline.events.begin(), timeline.events.end(),
                    [&](const TimelineEvent& event) { return event.kind == kind; }));
}

// A figure without a value reads "never". Without a unit, 3 prints as "3"; with the unit "s" it
// prints as "3.0 s".
std::string Measured(const std::optional<double>& figure, const FeelTarget& target) {
  if (!figure) return "never";
  return target.unit.empty() ? fmt::format("{:g}", *figure)
                             : fmt::format("{:.1f} {}", *figure, target.unit);
}

// The table's heading and its minute labels, which step by 5, assume this length and must change
// with it.
constexpr double kTautWindowSeconds = 300;

std::string TautTable(const Timeline& timeline) {
  const std::vector<double> shares = TautSharePerWindow(timeline, kTautWindowSeconds);
  if (shares.empty()) return {};
  std::string text =
      "Share of frames with the rope taut, per five minutes:\n\n| Minutes | Taut |\n|---|---|\n";
  for (std::size_t i = 0; i < shares.size(); ++i) {
    // Shares are fractions of 1: a share of 0.25 at index 2 becomes the row 10–15 with 25 %.
    text += fmt::format("| {}–{} | {:.0f} % |\n", i * 5, (i + 1) * 5, shares[i] * 100);
  }
  return text + "\n";
}

// Pairs each win with the first start since the previous win, so repeated starts count towards the
// time taken. Starts at 60 s and 120 s with a win at 300 s give 1.0, 5.0 and 4.0 minutes. A win
// with no start before it, or a start never won, gets no row.
std::string LevelTable(const Timeline& timeline) {
  std::string rows;
  bool open = false;
  double startedAt = 0;
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind == Kind::LevelStart && !open) {
      open = true;
      startedAt = event.time;
    }
    if (event.kind != Kind::LevelWon || !open) continue;
    // Levels count from 0 in the events and from 1 in the table.
    rows += fmt::format("| {} | {} | {:.1f} | {:.1f} | {:.1f} |\n", event.level + 1, event.name,
                        startedAt / 60, event.time / 60, (event.time - startedAt) / 60);
    open = false;
  }
  if (rows.empty()) return {};
  return "Levels won:\n\n| Level | Field | Start (min) | Won (min) | Took (min) |\n"
         "|---|---|---|---|---|\n" +
         rows + "\n";
}

// One terminal's page: four panels sharing the time axis.
std::string PlotPage(const Timeline& timeline) {
  const bool anyPurchase = CountOf(timeline, Kind::Purchase) > 0;
  float lowestPrice = 0;
  bool first = true;
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind != Kind::Purchase) continue;
    // The first purchase replaces the initial 0, which would otherwise stay the minimum for good.
    lowestPrice = first ? event.amount : std::min(lowestPrice, event.amount);
    first = false;
  }
  // Tracks fill the columns from 6 on: three tracks end at column 8, while none leaves 5 and
  // selects the placeholder below.
  const std::size_t lastColumn = 5 + timeline.tracks.size();
  // Times are stored in seconds and plotted in minutes. The x range is at least one second wide,
  // so a timeline ending at 0 still gives gnuplot a range it can draw.
  std::string page =
      std::string("set multiplot layout 5,1 title \"Economy over game time\"\n") +
      "set grid\nset key left top\nset xlabel \"minutes from gameplay start\"\n" +
      fmt::format("set xrange [0:{}]\n", std::max(timeline.endTime / 60, 1.0 / 60)) +
      "set ylabel \"money\"\n"
      "plot \"samples.csv\" using ($1/60):2 with lines lw 2 title \"money\"\n"
      "set ylabel \"income per minute\"\n"
      "plot \"samples.csv\" using ($1/60):4 with lines lw 2 title \"earned over the last "
      "minute\"\n"
      "set ylabel \"level\"\n";
  // Plotting a constant 0 when there is no data still uses up the panel's slot, so the later
  // panels keep their places in the layout.
  page += lastColumn >= 6 ? fmt::format(
                                "plot for [c=6:{}] \"samples.csv\" using ($1/60):c with steps "
                                "lw 2 title columnheader(c)\n",
                                lastColumn)
                          : "plot 0 with lines title \"no tracks\"\n";
  page += "set ylabel \"price\"\n";
  if (anyPurchase) {
    // Prices grow geometrically; a log scale keeps the first ones readable.
    if (lowestPrice > 0) page += "set logscale y\n";
    // In gnuplot 1/0 is an undefined value, so rows of other event kinds draw nothing.
    page +=
        "plot \"timeline.csv\" using ($1/60):(strcol(2) eq \"purchase\" ? $5 : 1/0) with "
        "impulses lw 2 title \"purchase (price)\"\n";
    // Settings carry over from plot to plot, so the next panel would inherit the log axis. The
    // condition must match the one that set it; a log axis cannot show a price of 0.
    if (lowestPrice > 0) page += "unset logscale y\n";
  } else {
    page += "plot 0 with lines title \"no purchases\"\n";
  }
  // The +1 matches the numbering in LevelTable.
  page += CountOf(timeline, Kind::LevelWon) > 0
              ? "set ylabel \"level\"\n"
                "plot \"timeline.csv\" using ($1/60):(strcol(2) eq \"levelWon\" ? $4+1 : 1/0) "
                "with impulses lw 2 title \"level won (number)\"\n"
              : "set ylabel \"level\"\nplot 0 with lines title \"no level won\"\n";
  return page + "unset multiplot\n";
}

}  // namespace

// Draws the same page twice, once for each terminal, since gnuplot writes to one output at a time.
// The final unset closes the SVG file, as setting the second output closes the PNG.
std::string PlotScript(const Timeline& timeline) {
  const std::string page = PlotPage(timeline);
  return "set datafile separator \",\"\n"
         "set key autotitle columnhead\n"
         "set terminal pngcairo size 1000,1700 font \"Liberation Sans,11\" noenhanced\n"
         "set output \"balance.png\"\n" +
         page +
         "set terminal svg size 1000,1700 font \"Liberation Sans,11\" noenhanced\n"
         "set output \"balance.svg\"\n" +
         page + "unset output\n";
}

std::string SummaryMarkdown(const Timeline& timeline, const FeelFigures& feel) {
  std::string text = "# Balancing run\n\n";
  if (!timeline.Started()) return text + "Gameplay never started; there is nothing to show.\n";
  // Calling back() on an empty vector is undefined, so a run without samples reports 0 for both
  // amounts.
  const float money = timeline.samples.empty() ? 0.0f : timeline.samples.back().money;
  const double earned = timeline.samples.empty() ? 0.0 : timeline.samples.back().earned;
  text += fmt::format(
      "{:.1f} minutes of game time from gameplay start: {} cuts, {} purchases, {} unlocks; "
      "{:.0f} earned, {:.0f} in hand at the end. Peg kinds breakable at start: {} of {}.\n\n",
      timeline.endTime / 60, CountOf(timeline, Kind::Cut), CountOf(timeline, Kind::Purchase),
      CountOf(timeline, Kind::Unlock), earned, money, timeline.pegKindsUnlockedAtStart,
      timeline.pegKinds);
  text += "| Figure | Measured | Target | Met |\n|---|---|---|---|\n";
  for (const FeelTarget& target : FeelTargets()) {
    // Each target holds a pointer to the member of `feel` it judges, so the table follows the
    // target list with no code for single figures.
    text += fmt::format("| {} (`{}`) | {} | {} | {} |\n", target.description, target.key,
                        Measured(feel.*target.figure, target), target.LimitText(),
                        Meets(feel, target) ? "yes" : "**no**");
  }
  text +=
      "\nFigures count from gameplay start. Gaps include the stretch from start to the "
      "first event and from the last one to the end of the window.\n\n" +
      LevelTable(timeline) + TautTable(timeline) +
      "![Money, income rate, rank levels and purchases over time](balance.png)\n\n"
      "Data: `timeline.csv` (one row per event), `samples.csv` (once per game second).\n";
  return text;
}

bool WriteBalance(const std::filesystem::path& folder, const Timeline& timeline,
                  const FeelFigures& feel, std::string& error) {
  // With an error code, create_directories reports failure without throwing; a folder that already
  // exists is not an error.
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = "cannot create " + folder.string() + ": " + failure.message();
    return false;
  }
  std::ostringstream events;
  WriteEventsCsv(timeline, events);
  std::ostringstream samples;
  WriteSamplesCsv(timeline, samples);
  // The || chain stops at the first failure, so `error` names that file and the later ones are not
  // written.
  if (!WriteFile(folder / "timeline.csv", events.str(), error) ||
      !WriteFile(folder / "samples.csv", samples.str(), error) ||
      !WriteFile(folder / "summary.md", SummaryMarkdown(timeline, feel), error)) {
    return false;
  }
  // Without samples there is nothing to plot, and the run still counts as written: no script is
  // made and gnuplot is not started.
  if (timeline.samples.empty()) return true;
  if (!WriteFile(folder / "plots.gp", PlotScript(timeline), error)) return false;
  return DrawPlots(folder, "plots.gp", error);
}

bool DrawPlots(const std::filesystem::path& folder, const std::string& script, std::string& error) {
  // The script names files only, and gnuplot runs inside the folder, so the folder's
  // name never becomes part of anything gnuplot interprets. The log's path is absolute:
  // the child opens it after entering a folder that may have been given relatively.
  const std::filesystem::path where = std::filesystem::absolute(folder);
  ChildProcess gnuplot = ChildProcess::Start(
      {"gnuplot", script}, {.workingFolder = where, .outputFile = where / "gnuplot.log"}, error);
  if (!gnuplot.Started()) {
    // Start has already put its reason in `error`, so the hint is appended rather than replacing
    // it.
    error += " (install it with scripts/install-deps)";
    return false;
  }
  const int code = gnuplot.Wait();
  // Here gnuplot did start but rejected the script or could not draw; its own output is in the
  // log, so the message points there.
  if (code != 0) {
    error = fmt::format("gnuplot failed with exit code {}; see {}", code,
                        (folder / "gnuplot.log").string());
    return false;
  }
  return true;
}

}  // namespace sim
