#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Sprite.h"

namespace platform {

class RectTransform;

/// Base of the UI elements that draw: a colour and whether the element catches
/// pointer hits (raycastTarget). It is hit over the screen rectangle of the
/// RectTransform on its scene object, while live under a live Canvas.
class Graphic : public Component {
  PLATFORM_OBJECT(Graphic)
 public:
  Color color = Color::white;
  bool raycastTarget = true;

  Graphic();
  ~Graphic() override;
  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;

  /// Advances whenever a graphic, in any engine, is made or destroyed or becomes or stops
  /// being live (with Transform::hierarchyVersion(), what tells the UI that its kept
  /// hit-test list is stale).
  static std::uint64_t populationVersion() { return s_populationVersion; }

 private:
  static inline std::uint64_t s_populationVersion = 1;
};

/// A picture: a sprite tinted by the colour (a plain rectangle without a sprite).
class Image final : public Graphic {
  PLATFORM_OBJECT(Image)
 public:
  Ref<Sprite> sprite;
};

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

/// A run of text drawn in one colour.
struct TextRun {
  std::string text;
  Color color;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// A label. With richText, colour tags <color=name> or <color=#RRGGBB[AA]> ...
/// </color> (nested) colour the text between them; other tags and malformed colour
/// tags are drawn as written. Fonts are named (empty: the built-in UI font).
class Text final : public Graphic {
  PLATFORM_OBJECT(Text)
 public:
  std::string text;
  std::string font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;

  /// The text split into coloured runs for drawing (tags removed), in order; empty
  /// runs are left out.
  std::vector<TextRun> Runs() const;
};

}  // namespace platform
