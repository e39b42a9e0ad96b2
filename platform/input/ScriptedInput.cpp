/*
 * Plays back a list of timed input events, read from JSON or built by chained calls, as a source
 * for the input system. Parsing checks each entry and appends it through the same Add() the
 * builder calls use. Poll() then walks the list with a cursor that only moves forward, handing
 * over each event once, when its time has come. The list therefore has to be in time order;
 * parsing enforces this, while callers of the builder must see to it themselves.
 */
#include "platform/input/ScriptedInput.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/InputSystem.h"
#include "platform/reflect/JsonText.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Times are sums of float deltas; a small tolerance keeps an event written at a
// frame boundary in that frame.
constexpr double kTimeTolerance = 1e-6;
// Derived from the input system's limit, so a script is held to the same range that system
// accepts: 0 to 9 for ten fingers.
constexpr int kLastFinger = InputSystem::kMaxFingers - 1;

// Reads the members of one event entry. It keeps references to the caller's strings, so it must
// not outlive them. Each read leaves its output untouched when it fails.
struct Reader {
  const std::string& origin;
  std::string& error;

  // Returns false in every case, so a check can report and leave in one statement. A message reads
  // like "tap.json: /events/2/finger: expected ...".
  bool Fail(const std::string& path, const std::string& message) {
    error = origin + ": " + path + ": " + message;
    return false;
  }
  bool ReadPosition(const Json& event, const std::string& path, Vec2& out) {
    const auto found = event.find("position");
    if (found == event.end()) return Fail(path, "missing \"position\"");
    // The type and size are tested before the elements, because the indexing that follows needs an
    // array of two.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() ||
        !(*found)[1].is_number()) {
      return Fail(path + "/position", "expected [x, y] in pixels");
    }
    out = Vec2((*found)[0].get<float>(), (*found)[1].get<float>());
    return true;
  }
  bool ReadFinger(const Json& event, const std::string& path, int& out) {
    const auto found = event.find("finger");
    if (found == event.end()) return Fail(path, "missing \"finger\"");
    // Checked before narrowing: a wrapped id would silently name another finger.
    const bool inRange = found->is_number_unsigned()
                             ? found->get<std::uint64_t>() <= kLastFinger
                             : found->is_number_integer() && found->get<std::int64_t>() >= 0 &&
                                   found->get<std::int64_t>() <= kLastFinger;
    // Negative and fractional numbers are refused too, even 1.0. Without the 64-bit comparison,
    // 4294967296 would typically narrow to 0 and pass as the first finger.
    if (!inRange) {
      return Fail(path + "/finger", "expected a finger index from 0 to " +
                                        std::to_string(kLastFinger) + ", found " + found->dump());
    }
    out = found->get<int>();
    return true;
  }
  bool ReadKey(const Json& event, const std::string& path, KeyCode& out) {
    const auto found = event.find("key");
    if (found == event.end()) return Fail(path, "missing \"key\"");
    if (!found->is_string()) return Fail(path + "/key", "expected a key name");
    const auto key = KeyCodeFromName(found->get<std::string>());
    if (!key) return Fail(path + "/key", "unknown key \"" + found->get<std::string>() + "\"");
    out = *key;
    return true;
  }
};

}  // namespace

// The path doubles as the origin, so parse errors name the file they came from.
std::optional<ScriptedInput> ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot open the file";
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path, error);
}

// All or nothing: the first bad entry ends the parse with no script and its message in `error`,
// which is left alone on success.
std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text,
                                                  const std::string& origin, std::string& error) {
  Reader reader{origin, error};
  std::string problem;
  // The parser's message goes to a string of its own, so that Fail() can put the origin in front
  // of it.
  const std::optional<Json> parsed = reflect::ParseJson(text, problem);
  if (!parsed) {
    reader.Fail("/", problem);
    return std::nullopt;
  }
  const Json& root = *parsed;
  const auto events = root.is_object() ? root.find("events") : root.end();
  // The order of the tests matters: `events` may be dereferenced only once it is known not to be
  // the end iterator.
  if (!root.is_object() || events == root.end() || !events->is_array()) {
    reader.Fail("/events", "expected a list of events");
    return std::nullopt;
  }
  ScriptedInput script;
  double lastTime = 0;
  for (std::size_t i = 0; i < events->size(); ++i) {
    const Json& entry = (*events)[i];
    const std::string path = "/events/" + std::to_string(i);
    if (!entry.is_object()) {
      reader.Fail(path, "expected an object");
      return std::nullopt;
    }
    const auto time = entry.find("time");
    if (time == entry.end() || !time->is_number() || time->get<double>() < 0) {
      reader.Fail(path + "/time", "expected a time in seconds, 0 or more");
      return std::nullopt;
    }
    // Equal times are allowed and keep their order in the file. Starting from 0, the first event
    // may be at time 0.
    if (time->get<double>() < lastTime) {
      reader.Fail(path + "/time", "events must be in time order");
      return std::nullopt;
    }
    lastTime = time->get<double>();
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string()) {
      reader.Fail(path + "/type", "expected an event type");
      return std::nullopt;
    }
    const std::string name = type->get<std::string>();
    InputEvent event;
    bool ok = true;
    if (name == "fingerDown" || name == "fingerMove") {
      event.type =
          name == "fingerDown" ? InputEvent::Type::FingerDown : InputEvent::Type::FingerMove;
      ok = reader.ReadFinger(entry, path, event.finger) &&
           reader.ReadPosition(entry, path, event.position);
    } else if (name == "fingerUp") {
      event.type = InputEvent::Type::FingerUp;
      ok = reader.ReadFinger(entry, path, event.finger);
    } else if (name == "mouseMove") {
      event.type = InputEvent::Type::MouseMove;
      ok = reader.ReadPosition(entry, path, event.position);
    } else if (name == "keyDown" || name == "keyUp") {
      event.type = name == "keyDown" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      ok = reader.ReadKey(entry, path, event.key);
    } else {
      reader.Fail(path + "/type", "unknown event type \"" + name + "\"");
      return std::nullopt;
    }
    // The reader has already written the message, so nothing is added here.
    if (!ok) return std::nullopt;
    script.Add(lastTime, event);
  }
  return script;
}

// Appends without sorting. An event added with an earlier time than the one before it waits behind
// that one: after 2.0, an event at 1.0 is delivered only at 2.0.
ScriptedInput& ScriptedInput::Add(double time, InputEvent event) {
  _events.push_back({time, event});
  return *this;
}

ScriptedInput& ScriptedInput::FingerDown(double time, int finger, Vec2 position) {
  return Add(time, {InputEvent::Type::FingerDown, finger, position, KeyCode::None});
}
ScriptedInput& ScriptedInput::FingerMove(double time, int finger, Vec2 position) {
  return Add(time, {InputEvent::Type::FingerMove, finger, position, KeyCode::None});
}
// The zero position is a filler; the input system does not read a position from a lift.
ScriptedInput& ScriptedInput::FingerUp(double time, int finger) {
  return Add(time, {InputEvent::Type::FingerUp, finger, Vec2(0.0f), KeyCode::None});
}
ScriptedInput& ScriptedInput::MouseMove(double time, Vec2 position) {
  return Add(time, {InputEvent::Type::MouseMove, 0, position, KeyCode::None});
}
ScriptedInput& ScriptedInput::KeyDown(double time, KeyCode key) {
  return Add(time, {InputEvent::Type::KeyDown, 0, Vec2(0.0f), key});
}
ScriptedInput& ScriptedInput::KeyUp(double time, KeyCode key) {
  return Add(time, {InputEvent::Type::KeyUp, 0, Vec2(0.0f), key});
}

// Hands over everything due by now, so a long frame receives several events at once, in list
// order. With the tolerance, an event at 0.1 is already delivered when the clock reads 0.0999995.
// The cursor is kept between calls and is not rewound here, so a script plays once.
void ScriptedInput::Poll(double unscaledTime, std::vector<InputEvent>& events) {
  while (_next < _events.size() && _events[_next].time <= unscaledTime + kTimeTolerance) {
    events.push_back(_events[_next].event);
    ++_next;
  }
}

}  // namespace platform
