#pragma once
#include <optional>
#include <string_view>

namespace platform {

/// Keyboard keys the engine reports. The values are stable: scripted input files and
/// authored key lists store them by name (KeyCodeName), code by value.
enum class KeyCode : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

/// The key's name as files write it ("A", "Alpha1", "Space", "LeftArrow").
std::string_view KeyCodeName(KeyCode key);
/// The key of a name written by KeyCodeName; no value for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace platform
