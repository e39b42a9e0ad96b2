/*
 * Translates between key codes and their names through one table, indexed by key value, which also
 * fills the reflection registry during static initialisation.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/reflect/TypeInfo.h"

namespace platform {
namespace {

// Must follow the order of the KeyCode enumerators: A is 1 and Alpha0 is 27, so their names stand
// at those indices. The array size comes from Count, so a surplus name does not compile, while a
// forgotten one leaves an empty entry at the end.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "None",      "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",    "Space",      "Return",      "Escape",
    "Backspace", "Tab",       "LeftArrow",  "RightArrow",  "UpArrow",
    "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "F1",         "F2",          "F3",
    "F4",        "F5",        "F6",         "F7",          "F8",
    "F9",        "F10",       "F11",        "F12"};

// From the name table, so that the loader refuses a key code that names no key.
[[maybe_unused]] const bool kKeyCodesRegistered = [] {
  reflect::EnumInfo info{"platform::KeyCode", {}};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    info.members.emplace_back(std::string(kNames[i]), static_cast<std::int64_t>(i));
  }
  reflect::Registry::Get().AddEnum(std::type_index(typeid(KeyCode)), std::move(info));
  return true;
}();

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  const int index = static_cast<int>(key);
  // Count and values outside the enumeration read as "None", which keeps the index inside the
  // table.
  if (index < 0 || index >= static_cast<int>(kNames.size())) return "None";
  return kNames[index];
}

// Scans for an exact, case-sensitive match. "None" is itself in the table, so it yields
// KeyCode::None rather than no value.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace platform
