/*
 * Turns the text of a tune file into a checked TunePlan, or into one error naming the file and the
 * place in it. ReadTune reads the axes first, then the targets, seeds, budget and optional
 * numbers, and stops at the first problem. ReadAxis checks an entry by itself before
 * CheckAgainstContent opens the content file, stores the number found there as the start, and
 * holds the bounds against the range that FieldAt finds in the type tables. Optional keys that are
 * left out keep the defaults of the plan and axis structures.
 */
#include "apps/sim/TuneFile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/assets/ContentRoot.h"
#include "platform/core/DataFile.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/TypeInfo.h"

namespace sim {
namespace {

using Json = nlohmann::json;
using platform::reflect::FieldInfo;
using platform::reflect::FieldKind;

// Tune files and the content files they name are small; anything larger is a mistake.
constexpr std::size_t kMostFileBytes = 16 << 20;

// Returns false so that a reader can set the error and give up in one statement. The path is the
// place in the tune file, such as /axes/0/min.
bool Fail(std::string& error, const std::string& origin, const std::string& path,
          const std::string& message) {
  error = origin + ": " + path + ": " + message;
  return false;
}

// A missing key and a value that is not a number look the same to the caller. One that must tell
// them apart has to look for the key first, as ReadOptionalNumber does.
std::optional<double> NumberAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// A missing key counts as success and leaves the flag untouched, so the default in TuneAxis
// stands.
bool ReadFlag(const Json& entry, const char* key, bool& out, const std::string& path,
              const std::string& origin, std::string& error) {
  const auto found = entry.find(key);
  if (found == entry.end()) return true;
  if (!found->is_boolean()) return Fail(error, origin, path + "/" + key, "expected true or false");
  out = found->get<bool>();
  return true;
}

// The field a pointer ends in, found by walking the document beside the type tables:
// an object with a "type" names the table its "fields" belong to; records and lists
// of records carry their element's table. Null when the walk meets anything else
// (a template's override, a field of no known type): such a place has no declared range.
const FieldInfo* FieldAt(const Json& document, const Json::json_pointer& pointer) {
  // The pointer must already be known to exist in the document: the walk follows each token
  // without checking for a missing key or a bad index.
  const std::string text = pointer.to_string();
  std::vector<std::string> tokens;
  // The loop runs while the position is at most the length, so that a trailing slash gives a last,
  // empty token: "/a/" names the key "" inside "a".
  for (std::size_t at = 1; at <= text.size();) {
    const std::size_t end = std::min(text.find('/', at), text.size());
    std::string token = text.substr(at, end - at);
    // Stepping past each replaced character keeps the result from being decoded twice: "~01"
    // becomes "~1" and stays so, where a second look would turn it into "/".
    for (std::size_t i = 0; (i = token.find('~', i)) != std::string::npos; ++i) {
      token.replace(i, 2, token.compare(i, 2, "~1") == 0 ? "/" : "~");
    }
    tokens.push_back(std::move(token));
    at = end + 1;
  }
  const Json* node = &document;
  const platform::reflect::TypeInfo* type = nullptr;
  const FieldInfo* field = nullptr;
  bool inFields = false;
  // Example: for /fields/a/1, the token "fields" picks the table named by the "type" beside it,
  // "a" finds a list field in that table, and "1" meets a list of plain numbers, so the list's own
  // field is returned and its range holds for the element.
  for (const std::string& token : tokens) {
    if (inFields && type) {
      if (field && field->kind == FieldKind::List) {
        // The list's index: its elements are of the list's element kind.
        type = field->elementKind == FieldKind::Record ? field->elementType : nullptr;
        if (!type) return node->is_array() ? field : nullptr;
        // The index picked a record, which is not itself a field; the next token is looked up in
        // the element's table.
        field = nullptr;
      } else {
        field = type->FindField(token);
        if (!field) return nullptr;
        // The record's own table takes over for the next token.
        if (field->kind == FieldKind::Record) type = field->elementType;
      }
    } else if (token == "fields" && node->is_object() && node->contains("type") &&
               (*node)["type"].is_string()) {
      // An unregistered type leaves the walk outside any table, though a "fields" object further
      // down can still start it again.
      type = platform::reflect::Registry::Get().Find((*node)["type"].get<std::string>());
      inFields = type != nullptr;
      field = nullptr;
    }
    if (node->is_array()) {
      node = &(*node)[static_cast<std::size_t>(std::stoul(token))];
    } else {
      node = &(*node)[token];
    }
  }
  return inFields ? field : nullptr;
}

// Also completes the axis: it stores the starting value and may turn on the integer flag. The
// pointer must already have parsed, as it is built here outside any try block.
bool CheckAgainstContent(TuneAxis& axis, bool integerGiven, const std::filesystem::path& root,
                         const std::string& path, const std::string& origin, std::string& error) {
  std::string problem;
  const auto text = platform::ReadDataFile(root / axis.file, problem, kMostFileBytes);
  if (!text) return Fail(error, origin, path + "/file", problem);
  const auto document = platform::reflect::ParseJson(*text, problem);
  if (!document) return Fail(error, origin, path + "/file", axis.file + ": " + problem);
  const Json::json_pointer pointer(axis.pointer);
  // Has to come before the lookup below and before FieldAt, as both rely on the place being there.
  if (!document->contains(pointer)) {
    return Fail(error, origin, path + "/pointer", axis.file + " has nothing at " + axis.pointer);
  }
  const Json& value = (*document)[pointer];
  // The test for an empty list is needed because all_of is true for one, and the range check below
  // reads the first element.
  const bool numbers =
      value.is_array() && !value.empty() &&
      std::all_of(value.begin(), value.end(), [](const Json& each) { return each.is_number(); });
  if (!value.is_number() && !(axis.scale && numbers)) {
    return Fail(error, origin, path + "/pointer",
                axis.file + ": " + axis.pointer + " holds " + value.dump(-1) + ", not a number" +
                    (axis.scale ? " or a list of numbers" : ""));
  }
  axis.start = value;
  const FieldInfo* field = FieldAt(*document, pointer);
  const bool intField =
      field && (field->kind == FieldKind::Int ||
                (field->kind == FieldKind::List && field->elementKind == FieldKind::Int));
  // Leaving "integer" out on a whole-number field makes the axis an integer one, while an explicit
  // false is refused by the next test. A scale passes both, because its values are factors and not
  // the field's numbers.
  if (intField && !integerGiven && !axis.scale) axis.integer = true;
  if (intField && !axis.integer && !axis.scale) {
    return Fail(error, origin, path + "/integer",
                axis.file + ": " + axis.pointer + " is a whole-number field");
  }
  // Without a declared range there is nothing to hold the bounds against, so they are accepted as
  // given.
  if (!field || !field->range) return true;
  // A scale reaches the range's edge first with the starting numbers at their extremes.
  double low = axis.min, high = axis.max;
  // Every number is tried with both factors, since a negative one swaps which factor gives the
  // lower end. For [-2, 10] and factors 0.5 to 3 the products are -1, -6, 5 and 30, so the field's
  // range must contain -6 and 30.
  if (axis.scale) {
    const Json list = value.is_array() ? value : Json::array({value});
    low = high = list[0].get<double>() * axis.min;
    for (const Json& each : list) {
      for (double factor : {axis.min, axis.max}) {
        low = std::min(low, each.get<double>() * factor);
        high = std::max(high, each.get<double>() * factor);
      }
    }
  }
  if (!field->range->Contains(low) || !field->range->Contains(high)) {
    return Fail(error, origin, path,
                fmt::format("{:g} to {:g} leaves the range of {} ({}: {}), {:g} to {:g}", low, high,
                            field->name, axis.file, axis.pointer, field->range->minimum,
                            field->range->maximum));
  }
  return true;
}

// The order matters: types come first, then rules between the flags and bounds, and the content
// file last, so later steps can use the axis without checking it again.
bool ReadAxis(const Json& entry, const std::string& path, const std::string& origin,
              const std::filesystem::path& root, TuneAxis& axis, std::string& error) {
  if (!entry.is_object()) return Fail(error, origin, path, "expected an object");
  for (const char* key : {"file", "pointer"}) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) {
      return Fail(error, origin, path + "/" + key, "expected a text");
    }
  }
  std::string normalized, problem;
  if (!platform::ContentRoot::Normalize(entry["file"].get<std::string>(), normalized, problem)) {
    return Fail(error, origin, path + "/file", problem);
  }
  axis.file = normalized;
  axis.pointer = entry["pointer"].get<std::string>();
  // Parsed only to see whether it throws, so that a malformed pointer is reported here with its
  // place in the tune file.
  try {
    (void)Json::json_pointer(axis.pointer);
  } catch (const Json::exception&) {
    return Fail(error, origin, path + "/pointer", "not a JSON pointer (\"/a/0/b\")");
  }
  // Empty text is a valid JSON pointer to the whole document, so the parse above lets it through.
  if (axis.pointer.empty()) return Fail(error, origin, path + "/pointer", "names the whole file");
  axis.label = axis.pointer;
  if (const auto label = entry.find("label"); label != entry.end()) {
    if (!label->is_string()) return Fail(error, origin, path + "/label", "expected a text");
    axis.label = label->get<std::string>();
  }
  for (const char* key : {"min", "max"}) {
    const auto number = NumberAt(entry, key);
    if (!number || !std::isfinite(*number)) {
      return Fail(error, origin, path + "/" + key, "expected a number");
    }
    (std::string(key) == "min" ? axis.min : axis.max) = *number;
  }
  // Equal bounds are refused as well, as they leave nothing to search.
  if (!(axis.min < axis.max)) {
    return Fail(
        error, origin, path,
        fmt::format("the range {:g} to {:g} is empty (min must be below max)", axis.min, axis.max));
  }
  if (!ReadFlag(entry, "integer", axis.integer, path, origin, error) ||
      !ReadFlag(entry, "log", axis.log, path, origin, error) ||
      !ReadFlag(entry, "scale", axis.scale, path, origin, error)) {
    return false;
  }
  if (axis.scale && axis.integer) {
    return Fail(error, origin, path + "/integer",
                "a scale is a factor; the numbers it scales keep whole numbers whole");
  }
  if (axis.log && axis.min <= 0) {
    return Fail(error, origin, path + "/min", "a log-scaled range must start above 0");
  }
  // From 1.2 to 1.8 the floor of the maximum is 1 and the ceiling of the minimum is 2, so no whole
  // number lies between; 1.2 to 2 gives 2 and 2 and passes.
  if (axis.integer && std::floor(axis.max) < std::ceil(axis.min)) {
    return Fail(error, origin, path, "the range holds no whole number");
  }
  // Whether the key was present is passed separately, because the flag alone cannot tell a written
  // false from one left out.
  return CheckAgainstContent(axis, entry.contains("integer"), root, path, origin, error);
}

// Without a "targets" object every known figure becomes a target at its own limit; with one, only
// the named figures do. The plan keeps pointers to the entries of FeelTargets(), so these must
// outlive it.
bool ReadTargets(const Json& root, const std::string& origin, TunePlan& plan, std::string& error) {
  const auto targets = root.find("targets");
  if (targets == root.end()) {
    for (const FeelTarget& figure : FeelTargets()) {
      plan.targets.push_back({&figure, figure.limit, MetAtMost(figure)});
    }
    return true;
  }
  if (!targets->is_object() || targets->empty()) {
    return Fail(error, origin, "/targets", "expected an object of figure names and limits");
  }
  // In report order, whatever order the file gives.
  for (const auto& item : targets->items()) {
    // This first pass only refuses unknown names and unusable limits. The second pass goes by the
    // known figures and would silently skip a misspelled name.
    const std::string key = item.key();
    const auto& figures = FeelTargets();
    const auto known = std::find_if(figures.begin(), figures.end(),
                                    [&](const FeelTarget& figure) { return figure.key == key; });
    if (known == figures.end()) {
      std::string names;
      for (const FeelTarget& figure : figures) names += (names.empty() ? "" : ", ") + figure.key;
      return Fail(error, origin, "/targets/" + key, "not a feel figure (one of " + names + ")");
    }
    if (!item.value().is_number() || !std::isfinite(item.value().get<double>())) {
      return Fail(error, origin, "/targets/" + key, "expected a number");
    }
  }
  for (const FeelTarget& figure : FeelTargets()) {
    if (const auto limit = NumberAt(*targets, figure.key.c_str())) {
      // The limit comes from the file, but the direction comes from the figure's own test, so a
      // tune file can move a limit and not turn it round.
      plan.targets.push_back({&figure, *limit, MetAtMost(figure)});
    }
  }
  return true;
}

bool ReadSeeds(const Json& root, const std::string& origin, TunePlan& plan, std::string& error) {
  const auto seeds = root.find("seeds");
  if (seeds == root.end() || !seeds->is_array() || seeds->size() < 3) {
    return Fail(error, origin, "/seeds",
                "expected a list of at least three seeds (a candidate counts by its worst)");
  }
  std::set<int> seen;
  for (std::size_t i = 0; i < seeds->size(); ++i) {
    const Json& seed = (*seeds)[i];
    // The range is checked in 64 bits before the value is read as an int, so 2147483648 is refused
    // and not cut down. A number written as 3.0 is not an integer here.
    if (!seed.is_number_integer() || seed.get<std::int64_t>() < 0 ||
        seed.get<std::int64_t>() > 2147483647) {
      return Fail(error, origin, "/seeds/" + std::to_string(i), "expected a whole number ≥ 0");
    }
    // The insert reports whether the seed was new. A repeated seed would fill a place in the list
    // without adding another play to judge by.
    if (!seen.insert(seed.get<int>()).second) {
      return Fail(error, origin, "/seeds/" + std::to_string(i), "the seed is listed twice");
    }
    plan.seeds.push_back(seed.get<int>());
  }
  return true;
}

// Either limit may be left out and stays 0, which means no limit. That is why a written 0 is
// refused for both, and why an object with neither key fails at the end.
bool ReadBudget(const Json& root, const std::string& origin, TunePlan& plan, std::string& error) {
  const auto budget = root.find("budget");
  if (budget == root.end() || !budget->is_object()) {
    return Fail(error, origin, "/budget", "expected {\"runs\": N} and/or {\"seconds\": S}");
  }
  if (budget->contains("runs")) {
    const Json& runs = (*budget)["runs"];
    if (!runs.is_number_integer() || runs.get<std::int64_t>() < 1 ||
        runs.get<std::int64_t>() > 1000000) {
      return Fail(error, origin, "/budget/runs", "expected a whole number of bot runs ≥ 1");
    }
    plan.budget.runs = runs.get<int>();
  }
  if (budget->contains("seconds")) {
    const auto seconds = NumberAt(*budget, "seconds");
    if (!seconds || !(*seconds > 0) || !std::isfinite(*seconds)) {
      return Fail(error, origin, "/budget/seconds", "expected a wall time in seconds above 0");
    }
    plan.budget.seconds = *seconds;
  }
  if (plan.budget.runs == 0 && plan.budget.seconds == 0) {
    return Fail(error, origin, "/budget", "expected \"runs\" or \"seconds\"");
  }
  return true;
}

// Both bounds are allowed. The range applies only to a value that is written, so a default outside
// it survives: population stays 0 when left out, though a written one must be from 5 to 1000.
bool ReadOptionalNumber(const Json& root, const char* key, double low, double high, double& out,
                        const std::string& origin, std::string& error) {
  if (!root.contains(key)) return true;
  const auto value = NumberAt(root, key);
  if (!value || !(*value >= low && *value <= high)) {
    return Fail(error, origin, std::string("/") + key,
                fmt::format("expected a number from {:g} to {:g}", low, high));
  }
  out = *value;
  return true;
}

}  // namespace

// Asks the test about a value surely below the limit. The step is at least 1 and otherwise the
// size of the limit, so 10 is tried at 0, 0.5 at -0.5 and 0 at -1. If that value passes, the
// figure is one to keep low.
bool MetAtMost(const FeelTarget& target) {
  FeelFigures below;
  below.*target.figure = target.limit - std::max(1.0, std::abs(target.limit));
  return Meets(below, target);
}

std::optional<TunePlan> ReadTune(const std::string& text, const std::string& origin,
                                 const std::filesystem::path& contentRoot, std::string& error) {
  std::string problem;
  const auto root = platform::reflect::ParseJson(text, problem);
  if (!root || !root->is_object()) {
    Fail(error, origin, "/", root ? "expected an object" : "not valid JSON: " + problem);
    return std::nullopt;
  }
  TunePlan plan;
  const auto axes = root->find("axes");
  if (axes == root->end() || !axes->is_array() || axes->empty()) {
    Fail(error, origin, "/axes", "expected a list of one axis or more");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < axes->size(); ++i) {
    TuneAxis axis;
    if (!ReadAxis((*axes)[i], "/axes/" + std::to_string(i), origin, contentRoot, axis, error)) {
      return std::nullopt;
    }
    plan.axes.push_back(std::move(axis));
  }
  // Whole-number settings are read through doubles, as the shared reader fills only those; they
  // start from the plan's defaults so that missing keys change nothing.
  double searchSeed = plan.searchSeed;
  double population = plan.population;
  double digits = plan.significantDigits;
  // The chain stops at the first reader that fails, so the error describes the earliest problem in
  // this order.
  if (!ReadTargets(*root, origin, plan, error) || !ReadSeeds(*root, origin, plan, error) ||
      !ReadBudget(*root, origin, plan, error) ||
      !ReadOptionalNumber(*root, "minutes", 0.05, 24 * 60, plan.minutes, origin, error) ||
      !ReadOptionalNumber(*root, "margin", 0, 0.9, plan.margin, origin, error) ||
      !ReadOptionalNumber(*root, "searchSeed", 0, 4294967295.0, searchSeed, origin, error) ||
      !ReadOptionalNumber(*root, "population", 5, 1000, population, origin, error) ||
      !ReadOptionalNumber(*root, "significantDigits", 1, 15, digits, origin, error)) {
    return std::nullopt;
  }
  // The casts drop any fraction, so a population of 7.9 becomes 7. The ranges checked above keep
  // each value within its type.
  plan.searchSeed = static_cast<unsigned>(searchSeed);
  plan.population = static_cast<int>(population);
  plan.significantDigits = static_cast<int>(digits);
  return plan;
}

}  // namespace sim
