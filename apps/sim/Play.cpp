/*
 * Runs one session frame by frame, with the observer looking on after each frame, then turns what
 * was seen into a report and an exit code. The input script is loaded first, and a bad one ends
 * the run before a session exists, leaving a null report and exit code 1. Errors found along the
 * way are logged rather than returned, so the report and the exit code are taken last.
 */
#include "apps/sim/Play.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "apps/sim/BalanceOutput.h"
#include "apps/sim/Bot.h"
#include "apps/sim/FeelFigures.h"
#include "apps/sim/RunLength.h"
#include "apps/sim/RunObserver.h"
#include "apps/sim/SimReport.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/core/Log.h"

namespace sim {

PlayResult Play(const platform::AppOptions& options, const PlaySettings& settings) {
  PlayResult result;
  bool inputOk = true;
  auto input = platform::LoadInputScript(settings.inputPath, inputOk);
  if (!inputOk) return result;
  std::unique_ptr<platform::Backend> backend;
  if (settings.bot) {
    backend = std::make_unique<BotBackend>(settings.delta);
  } else {
    backend = std::make_unique<platform::HeadlessBackend>(settings.delta, std::move(input));
  }

  platform::AppSession session(options, std::move(backend));
  // Declared after the session, so it is destroyed before it.
  RunObserver observer;
  const RunLength length{
      .frames = settings.frames, .minutes = settings.minutes, .delta = settings.delta};
  RunFigures figures;
  double totalMicros = 0;
  const auto runBegin = std::chrono::steady_clock::now();
  for (int i = 0; session.started() && length.Continue(i, observer.recorder()); ++i) {
    const auto begin = std::chrono::steady_clock::now();
    session.RunFrame();
    // Times the session's frame alone; the observer's work below counts only in wallSeconds.
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    totalMicros += micros;
    figures.maxFrameMicros = std::max(figures.maxFrameMicros, micros);
    ++figures.frames;
    observer.AfterFrame();
  }
  figures.meanFrameMicros = figures.frames > 0 ? totalMicros / figures.frames : 0;
  figures.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runBegin).count();
  // Applies to runs measured in minutes, which stop waiting after a set allowance of game time; a
  // run measured in frames may end without gameplay.
  if (session.started() && settings.minutes > 0 && !observer.recorder().Started()) {
    platform::Log::Error("Gameplay never started, so no minutes of play were run");
  }
  session.Quit();

  const Timeline timeline = observer.Finish();
  if (!settings.balanceDir.empty()) {
    std::string error;
    // Must come before BuildReport, so that a failed write shows in the report's error count.
    if (!WriteBalance(settings.balanceDir, timeline, ComputeFeel(timeline), error)) {
      platform::Log::Error(error);
    }
  }
  result.report = BuildReport(figures);
  observer.AddTo(result.report, timeline);
  result.exitCode = session.ExitCode();
  return result;
}

}  // namespace sim
