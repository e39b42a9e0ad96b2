#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace Core::UI {

/// Writes `prefix` + text + `suffix` into the text display on its own scene object.
/// The display is looked up once, on the first UpdateText; displays added later are
/// not seen.
class TextController : public platform::Component {
  PLATFORM_OBJECT(TextController)
 public:
  std::string prefix;
  std::string suffix;

  /// Shows prefix + `text` + suffix; logs "There are no any text component on this
  /// object!" when the scene object carries no text display.
  virtual void UpdateText(std::string text);

 private:
  void Initialize();

  platform::Ref<platform::Text> _textUI;
  bool _initialized = false;
};

}  // namespace Core::UI
