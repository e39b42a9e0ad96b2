/*
 * Turns a recorded timeline into the forms the reports use: two CSV tables, one JSON object and
 * two derived series. Nothing here changes the timeline; the functions walk its events or samples
 * in stored order and rely on that order being by time. Income is worked out over a sliding minute
 * and feeds the samples table, while the taut share is averaged over fixed windows. Events reuse
 * the same name, level and amount fields for different meanings, so both event writers choose what
 * to emit by kind.
 */
#include "apps/sim/Timeline.h"

#include <algorithm>

#include <fmt/format.h>

namespace sim {

// Text without special characters is returned unchanged. Otherwise each inner quote is written
// twice, so a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

const char* EventName(TimelineEvent::Kind kind) {
  switch (kind) {
    case TimelineEvent::Kind::Start:
      return "start";
    case TimelineEvent::Kind::Cut:
      return "cut";
    case TimelineEvent::Kind::Purchase:
      return "purchase";
    case TimelineEvent::Kind::Unlock:
      return "unlock";
    case TimelineEvent::Kind::LevelStart:
      return "levelStart";
    case TimelineEvent::Kind::LevelWon:
      return "levelWon";
  }
  // Reached only by a value outside the enumerators; an empty string keeps the result printable
  // where a null pointer would not be.
  return "";
}

void WriteEventsCsv(const Timeline& timeline, std::ostream& out) {
  out << "time,event,name,level,amount,money\n";
  for (const TimelineEvent& event : timeline.events) {
    using Kind = TimelineEvent::Kind;
    // These flags decide which columns stay empty; the commas are written regardless, so each row
    // keeps six fields.
    const bool named = event.kind != Kind::Start;
    const bool leveled = event.kind != Kind::Start && event.kind != Kind::Cut;
    const bool priced = event.kind == Kind::Cut || event.kind == Kind::Purchase;
    out << fmt::format("{},{},{},{},{},{}\n", event.time, EventName(event.kind),
                       named ? CsvField(event.name) : "",
                       leveled ? std::to_string(event.level) : "",
                       priced ? fmt::format("{}", event.amount) : "", event.money);
  }
}

// `from` only moves forward, which makes this one pass over time-ordered samples, and it stops at
// the current sample at the latest. With earned 0, 10 and 40 at 0, 30 and 90 seconds, the second
// rate is 10 * 60 / 30 = 20; for the third, `from` moves to the sample at 30 and the rate is 30 *
// 60 / 60 = 30.
std::vector<double> IncomePerMinute(const Timeline& timeline) {
  constexpr double kWindowSeconds = 60;
  const std::vector<TimelineSample>& samples = timeline.samples;
  std::vector<double> rates;
  std::size_t from = 0;
  for (const TimelineSample& sample : samples) {
    while (samples[from].time < sample.time - kWindowSeconds) ++from;
    const double span = sample.time - samples[from].time;
    // The first sample has no earlier one to compare with, so its span is 0 and its rate is set to
    // 0 instead of dividing by zero.
    rates.push_back(span > 0 ? (sample.earned - samples[from].earned) * 60 / span : 0);
  }
  return rates;
}

void WriteSamplesCsv(const Timeline& timeline, std::ostream& out) {
  out << "time,money,earned,incomePerMinute,tautShare";
  for (const std::string& track : timeline.tracks) out << ',' << CsvField(track);
  out << '\n';
  const std::vector<double> rates = IncomePerMinute(timeline);
  // `rates` holds one entry per sample, so the same index serves both.
  for (std::size_t i = 0; i < timeline.samples.size(); ++i) {
    const TimelineSample& sample = timeline.samples[i];
    out << fmt::format("{},{},{},{},{}", sample.time, sample.money, sample.earned, rates[i],
                       sample.tautShare);
    for (int level : sample.levels) out << ',' << level;
    out << '\n';
  }
}

std::vector<double> TautSharePerWindow(const Timeline& timeline, double windowSeconds) {
  std::vector<double> taut;
  std::vector<double> covered;
  double previous = 0;
  for (const TimelineSample& sample : timeline.samples) {
    const double span = sample.time - previous;
    previous = sample.time;
    // A sample at time 0, or a second one at the same moment, covers no time and carries no
    // weight. A window length of zero or less yields an empty result.
    if (span <= 0 || windowSeconds <= 0) continue;
    // A sample covers the time since the previous one; it counts in its own end's window.
    const auto window = static_cast<std::size_t>(std::max(0.0, sample.time - 1e-9) / windowSeconds);
    // The tiny amount subtracted above keeps a sample that ends exactly on a boundary in the
    // window it closes: with 60-second windows, time 60 falls in window 0. Windows that were
    // jumped over are filled with 0.
    if (taut.size() <= window) {
      taut.resize(window + 1, 0);
      covered.resize(window + 1, 0);
    }
    taut[window] += sample.tautShare * span;
    covered[window] += span;
  }
  // Turns weighted sums into averages: a share of 1 over 1 second and 0 over 2 seconds gives 1 /
  // 3. Windows without covered time stay 0.
  for (std::size_t i = 0; i < taut.size(); ++i) taut[i] = covered[i] > 0 ? taut[i] / covered[i] : 0;
  return taut;
}

nlohmann::json TimelineToJson(const Timeline& timeline) {
  nlohmann::json events = nlohmann::json::array();
  for (const TimelineEvent& event : timeline.events) {
    nlohmann::json row = {{"time", event.time}, {"event", EventName(event.kind)}};
    // The shared fields get keys that say what they mean for this kind, so `level` appears as
    // "chainStrength" for an unlock and `amount` as "value" or "price".
    switch (event.kind) {
      case TimelineEvent::Kind::Start:
        break;
      case TimelineEvent::Kind::Cut:
        row["kind"] = event.name;
        row["value"] = event.amount;
        break;
      case TimelineEvent::Kind::Purchase:
        row["track"] = event.name;
        row["level"] = event.level;
        row["price"] = event.amount;
        break;
      case TimelineEvent::Kind::Unlock:
        row["kind"] = event.name;
        row["chainStrength"] = event.level;
        break;
      case TimelineEvent::Kind::LevelStart:
      case TimelineEvent::Kind::LevelWon:
        row["levelName"] = event.name;
        row["level"] = event.level;
        break;
    }
    row["money"] = event.money;
    events.push_back(std::move(row));
  }
  nlohmann::json samples = nlohmann::json::array();
  for (const TimelineSample& sample : timeline.samples) {
    samples.push_back({{"time", sample.time},
                       {"money", sample.money},
                       {"earned", sample.earned},
                       {"levels", sample.levels},
                       {"tautShare", sample.tautShare}});
  }
  return {{"events", std::move(events)},
          {"moneyOverTime", std::move(samples)},
          {"tracks", timeline.tracks},
          {"trackMaxLevels", timeline.trackMaxLevels},
          {"chainStrengthTrack", timeline.chainStrengthTrack},
          {"pegKinds", timeline.pegKinds},
          {"pegKindsUnlockedAtStart", timeline.pegKindsUnlockedAtStart},
          {"endTime", timeline.endTime},
          {"gameStartedAt", timeline.gameStartedAt},
          {"startedAt", timeline.startedAt}};
}

}  // namespace sim
