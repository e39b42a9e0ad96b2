/*
 * Tracks changes in the set of graphics and splits a label's text into coloured runs. One counter
 * shared by all graphics moves on construction, destruction, enabling and disabling, so a reader
 * can compare it with a kept copy. Text::Runs scans the string once, using a stack of colours for
 * nested tags and NamedColor for colours given by name.
 */
#include "platform/ui/Graphic.h"

#include <optional>
#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Graphic, "platform::Graphic") {
  type.Base<Component>()
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget);
}
PLATFORM_REGISTER_TYPE(Image, "platform::Image") {
  type.Base<Graphic>().Field("sprite", &Image::sprite);
}
PLATFORM_REGISTER_TYPE(Text, "platform::Text") {
  type.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("richText", &Text::richText);
}

Graphic::Graphic() {
  ++s_populationVersion;
}
Graphic::~Graphic() {
  ++s_populationVersion;
}
// A subclass that overrides OnEnable or OnDisable must call these, or the counter misses the
// change and kept lists go stale.
void Graphic::OnEnable() {
  ++s_populationVersion;
}
void Graphic::OnDisable() {
  ++s_populationVersion;
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

namespace {

std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    std::string_view name;
    Color color;
  };
  // Matching is exact and case-sensitive, so "Red" is not found. Note that "green" is the
  // half-bright (0, 0.5, 0), while "lime" gives Color::green.
  static constexpr Named kNames[] = {
      {"black", Color::black},
      {"white", Color::white},
      {"red", Color::red},
      {"green", {0, 0.5f, 0, 1}},
      {"lime", Color::green},
      {"blue", Color::blue},
      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.647f, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
      {"cyan", Color::cyan},
      {"aqua", Color::cyan},
      {"magenta", Color::magenta},
      {"grey", Color::grey},
      {"gray", Color::gray},
      {"brown", {0.647f, 0.165f, 0.165f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},
      {"navy", {0, 0, 0.5f, 1}},
      {"maroon", {0.5f, 0, 0, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},
  };
  for (const Named& entry : kNames) {
    if (entry.name == name) return entry.color;
  }
  return std::nullopt;
}

}  // namespace

std::vector<TextRun> Text::Runs() const {
  std::vector<TextRun> runs;
  auto emit = [&](std::string_view part, const Color& runColor) {
    if (part.empty()) return;
    // Neighbours of equal colour are joined, so "a<color=red></color>b" gives the single run "ab".
    if (!runs.empty() && runs.back().color == runColor) {
      runs.back().text += part;
    } else {
      runs.push_back({std::string(part), runColor});
    }
  };
  if (!richText) {
    emit(text, color);
    return runs;
  }
  // The bottom entry is the label's own colour. It is never popped, because a closing tag counts
  // only while the stack holds more than one entry, so back() is always valid.
  std::vector<Color> stack{color};
  const std::string_view source(text);
  std::size_t plainStart = 0;
  std::size_t i = 0;
  while (i < source.size()) {
    if (source[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t close = source.find('>', i);
    // An unclosed '<' ends the scan; the text from plainStart on, this '<' included, is emitted
    // after the loop.
    if (close == std::string_view::npos) break;
    const std::string_view tag = source.substr(i + 1, close - i - 1);
    std::optional<Color> opened;
    bool closes = false;
    if (tag.starts_with("color=")) {
      std::string_view value = tag.substr(6);
      // The size check keeps a lone quote, which is both front and back, from being stripped as a
      // pair.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      opened = value.starts_with('#') ? Color::FromHex(value) : NamedColor(value);
    } else if (tag == "/color" && stack.size() > 1) {
      closes = true;
    }
    if (!opened && !closes) {
      // Moves past the '<' alone, not the whole tag, because a real tag may start before the '>'
      // just found: in "a < b <color=red>c" the first '<' pairs with the last '>', and the second
      // '<' is still tried.
      ++i;  // not a colour tag: drawn as written
      continue;
    }
    // Text before the tag belongs to the colour in force so far, so it is emitted before the stack
    // changes.
    emit(source.substr(plainStart, i - plainStart), stack.back());
    if (opened) {
      stack.push_back(*opened);
    } else {
      stack.pop_back();
    }
    i = close + 1;
    plainStart = i;
  }
  emit(source.substr(plainStart), stack.back());
  return runs;
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::TextAnchor, "platform::TextAnchor",
                       {"UpperLeft", platform::TextAnchor::UpperLeft},
                       {"UpperCenter", platform::TextAnchor::UpperCenter},
                       {"UpperRight", platform::TextAnchor::UpperRight},
                       {"MiddleLeft", platform::TextAnchor::MiddleLeft},
                       {"MiddleCenter", platform::TextAnchor::MiddleCenter},
                       {"MiddleRight", platform::TextAnchor::MiddleRight},
                       {"LowerLeft", platform::TextAnchor::LowerLeft},
                       {"LowerCenter", platform::TextAnchor::LowerCenter},
                       {"LowerRight", platform::TextAnchor::LowerRight});
