#pragma once
#include <filesystem>
#include <string>

#include "apps/sim/FeelFigures.h"
#include "apps/sim/Timeline.h"

namespace sim {

/// Writes a balancing run into `folder` (created when missing): timeline.csv (the events),
/// samples.csv (money, income rate and rank levels once per game second), the plots
/// balance.png and balance.svg drawn by gnuplot from the two files, and summary.md with
/// the feel figures against their targets. False, with `error` naming the file or tool
/// that failed, when something could not be written; files already written stay.
bool WriteBalance(const std::filesystem::path& folder, const Timeline& timeline,
                  const FeelFigures& feel, std::string& error);

/// Runs gnuplot on the script file `script` (a name inside `folder`) with `folder` as its
/// working folder; its output goes to gnuplot.log there. False with `error` naming the
/// log when gnuplot is missing or fails.
bool DrawPlots(const std::filesystem::path& folder, const std::string& script, std::string& error);

/// The gnuplot script that draws the plots from timeline.csv and samples.csv in its
/// working folder. Names of files only, never of folders: outside paths never reach it.
std::string PlotScript(const Timeline& timeline);

/// The Markdown summary: run length, money, counts, the feel table and the plots.
std::string SummaryMarkdown(const Timeline& timeline, const FeelFigures& feel);

}  // namespace sim
