/*
 * Carries log messages and events from C++ to the browser through one JavaScript function, which
 * picks the console method from the numeric level and copies errors into the page.
 */
#include "platform/backend/web/WebLog.h"

#include <emscripten/emscripten.h>

#include <string>

namespace platform {
namespace {

EM_JS(void, WriteToConsole, (int level, const char* text, int length), {
  const message = UTF8ToString(text, length);
  if (level == 2) {
    console.error(message);
    const box = document.getElementById("errors");
    if (box) {
      const line = document.createElement("div");
      // textContent shows any markup in the message as plain text.
      line.textContent = message;
      box.appendChild(line);
      box.hidden = false;
    }
  } else if (level == 1) {
    console.warn(message);
  } else {
    console.log(message);
  }
});

}  // namespace

void WebLogSink::Write(LogLevel level, std::string_view message) {
  // The length goes along because a string_view need not end in a null byte.
  WriteToConsole(static_cast<int>(level), message.data(), static_cast<int>(message.size()));
}

void WebEventSink::Send(const nlohmann::json& event) {
  _file.Send(event);
  const std::string line = "Event: " + event.dump();
  WriteToConsole(static_cast<int>(LogLevel::Info), line.data(), static_cast<int>(line.size()));
}

}  // namespace platform
