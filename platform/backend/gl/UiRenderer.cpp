/*
 * Lays out the UI and the world labels each frame as coloured quads and draws them in as few calls
 * as their order allows. Draw clears last frame's lists, queues the labels, then walks the
 * canvases in sorting order; Walk hands images, texts and sliders to the Add methods, which end in
 * AddQuad. AddQuad grows two lists that must stay in step: the vertices, and the runs of quads
 * sharing a texture and mode. Draw then uploads the vertices and issues one call per run.
 * Positions are screen pixels with y up.
 */
#include "platform/backend/gl/UiRenderer.h"

#include <algorithm>

#include "platform/backend/FrameBuilder.h"
#include "platform/backend/gl/Shaders.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform::gl {
namespace {

// The tints of a pressed and of a disabled button (on its own image), as a touch UI
// shows them; both stay opaque, so nothing behind a card shows through it.
constexpr float kPressedShade = 0.72f;
constexpr float kDisabledShade = 0.7f;
// Slider parts: the fill is the colour of the slider's own image, lightened; the
// handle is white.
constexpr float kTrackHeight = 0.35f;

const Vec4 kFullUv(0, 0, 1, 1);
// Text is never drawn smaller than this many window pixels, so that small authored
// sizes (the statistics overlay) stay readable in a small window.
constexpr float kMinimumTextPixels = 11.0f;
// The box a world label is laid out in (screen pixels wide), centred on its point.
constexpr float kLabelWidth = 600.0f;

}  // namespace

bool UiRenderer::Init(Dialect dialect, const std::string& fontFile, std::string& error) {
  _program = Program::Build(kUiShader.name, kUiShader.vertex, kUiShader.fragment, dialect, error);
  if (!_program.valid()) return false;
  if (!_font.Load(fontFile, error)) return false;
  _white = MakeWhiteTexture();

  glGenVertexArrays(1, &_vertexArray);
  glBindVertexArray(_vertexArray);
  glGenBuffers(1, &_vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glGenBuffers(1, &_indexBuffer);
  glBindVertexArray(0);
  return true;
}

UiRenderer::~UiRenderer() {
  if (_white) glDeleteTextures(1, &_white);
  if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
  if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
  if (_vertexArray) glDeleteVertexArrays(1, &_vertexArray);
}

void UiRenderer::AddQuad(const Rect& rect, const Vec4& uv, const Vec4& color, GLuint texture,
                         int mode) {
  // A quad joins only the last run, which keeps the drawing order intact: textures A, B, A make
  // three runs. A run's first counts quads, so it is taken before this quad's four vertices are
  // added.
  if (_runs.empty() || _runs.back().texture != texture || _runs.back().mode != mode) {
    _runs.push_back(Run{texture, mode, _vertices.size() / 4, 0});
  }
  ++_runs.back().count;
  const float x1 = rect.x + rect.width;
  const float y1 = rect.y + rect.height;
  // Corners go lower left, lower right, upper left, upper right, the order the index pattern in
  // Draw expects.
  _vertices.push_back({Vec2(rect.x, rect.y), Vec2(uv.x, uv.y), color});
  _vertices.push_back({Vec2(x1, rect.y), Vec2(uv.z, uv.y), color});
  _vertices.push_back({Vec2(rect.x, y1), Vec2(uv.x, uv.w), color});
  _vertices.push_back({Vec2(x1, y1), Vec2(uv.z, uv.w), color});
}

void UiRenderer::AddImage(const Image& image, const Vec4& tint) {
  const RectTransform* rect = image.rectTransform();
  if (!rect) return;
  const Vec4 color = LinearColor(image.color) * tint;
  const Sprite* sprite = image.sprite.Get();
  // With no sprite, or one whose texture failed to load, the image becomes a flat rectangle of its
  // own colour.
  const GLuint texture = sprite ? _sprites.Get(sprite->texture, false) : 0;
  if (!texture) {
    AddQuad(rect->screenRect(), kFullUv, color, _white, 0);
    return;
  }
  Vec4 uv = kFullUv;
  // textureRect is x, y, width and height in texture pixels; one without size means the whole
  // texture. On a 128x64 texture, (32, 0, 32, 64) becomes uv (0.25, 0, 0.5, 1).
  if (sprite->textureRect.z > 0 && sprite->textureRect.w > 0) {
    const auto [width, height] = _sprites.Size(texture);
    const Vec4& r = sprite->textureRect;
    uv = Vec4(r.x / static_cast<float>(width), r.y / static_cast<float>(height),
              (r.x + r.z) / static_cast<float>(width), (r.y + r.w) / static_cast<float>(height));
  }
  AddQuad(rect->screenRect(), uv, color, texture, 1);
}

void UiRenderer::AddText(const Text& text) {
  const RectTransform* transform = text.rectTransform();
  if (!transform) return;
  AddText(text, transform->screenRect(),
          static_cast<float>(text.fontSize) * transform->transform()->lossyScale().y);
}

void UiRenderer::AddLabels() {
  const RenderSystem* render = RenderSystem::Find();
  const Camera* camera = Camera::main();
  if (!render || !camera) return;
  for (const WorldLabel* label : render->labels()) {
    const auto* text = label->GetComponent<Text>();
    if (!text || !text->isActiveAndEnabled()) continue;
    const Vec3 at = camera->WorldToScreenPoint(label->transform()->position());
    if (at.z <= 0) continue;  // behind the camera
    const float size = static_cast<float>(text->fontSize);
    // The box reaches one text size above and below the point: at (500, 300) with size 20 it spans
    // x 200 to 800 and y 280 to 320.
    AddText(*text, Rect{at.x - kLabelWidth * 0.5f, at.y - size, kLabelWidth, size * 2.0f}, size);
  }
}

void UiRenderer::AddText(const Text& text, const Rect& box, float authored) {
  // Text scaled to nothing or flipped upside down is not drawn.
  if (authored <= 0) return;
  // The minimum is converted from window to screen pixels: at 0.5 window pixels per screen pixel
  // it is 22, so text authored at 14 is laid out at 22.
  const float size = std::max(authored, kMinimumTextPixels / _pixelsPerScreenPixel);

  struct Character {
    std::uint32_t codepoint;
    Vec4 color;
  };
  // Lines of characters, wrapped at word boundaries to the box's width.
  std::vector<std::vector<Character>> lines(1);
  std::vector<float> widths(1, 0.0f);
  auto widthOf = [&](const std::vector<Character>& line) {
    float width = 0;
    for (const Character& c : line) width += _font.Advance(c.codepoint, size);
    return width;
  };
  // Lines carry on from one run to the next, so a colour change does not break a word.
  for (const TextRun& run : text.Runs()) {
    const Vec4 color = LinearColor(run.color);
    for (const std::uint32_t codepoint : DecodeUtf8(run.text)) {
      if (codepoint == '\n') {
        lines.emplace_back();
        widths.push_back(0);
        continue;
      }
      const float advance = _font.Advance(codepoint, size);
      auto& line = lines.back();
      // A space may run past the edge without wrapping; only another character that no longer fits
      // starts a new line.
      if (codepoint != ' ' && widths.back() + advance > box.width) {
        // The word being written moves to a new line; a line with no space keeps it.
        auto space = std::find_if(line.rbegin(), line.rend(),
                                  [](const Character& c) { return c.codepoint == ' '; });
        // space.base() points just past the last space, so the word moves down and the space
        // itself is dropped. If the last r of "red car" overflows, the line keeps "red", the next
        // starts with "ca", and the r is added to it. A space at the very end gives an empty word
        // and so a fresh line.
        if (space != line.rend()) {
          std::vector<Character> word(space.base(), line.end());
          line.erase(space.base() - 1, line.end());
          widths.back() = widthOf(line);
          widths.push_back(widthOf(word));
          lines.push_back(std::move(word));
        }
      }
      // Looked up again because the push_back above may have moved the lines, leaving the earlier
      // reference stale.
      lines.back().push_back({codepoint, color});
      widths.back() += advance;
    }
  }

  // The alignment values have to run row by row from the upper left: 5 gives column 2 and row 1,
  // right and middle.
  const int anchor = static_cast<int>(text.alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float lineHeight = _font.LineHeight(size);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The upper edge of the text block. In the middle row, a box at y 100 with height 60 and a block
  // 40 high give 100 + (60 + 40) / 2 = 150, leaving 10 above and below.
  const float top = row == 0   ? box.y + box.height
                    : row == 1 ? box.y + (box.height + blockHeight) * 0.5f
                               : box.y + blockHeight;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float baseline = top - _font.Ascent(size) - lineHeight * static_cast<float>(i);
    float pen = column == 0   ? box.x
                : column == 1 ? box.x + (box.width - widths[i]) * 0.5f
                              : box.x + box.width - widths[i];
    for (const Character& c : lines[i]) {
      if (c.codepoint != ' ') {
        const GlyphQuad q = _font.Glyph(c.codepoint, size, pen);
        // The atlas is y-down; the screen is y-up from the lower left.
        const Rect quad{q.x0, baseline - q.y1, q.x1 - q.x0, q.y1 - q.y0};
        // v1 and v0 swap places so that the quad's lower edge samples the glyph's lower edge.
        AddQuad(quad, Vec4(q.u0, q.v1, q.u1, q.v0), c.color, _font.texture(), 2);
      }
      pen += _font.Advance(c.codepoint, size);
    }
  }
}

void UiRenderer::AddSlider(const SceneObject& object) {
  const auto* slider = object.GetComponent<Slider>();
  const auto* transform = object.GetComponent<RectTransform>();
  if (!slider || !transform || !slider->isActiveAndEnabled()) return;
  const Rect box = transform->screenRect();
  const float fraction = slider->normalizedValue();
  const float trackHeight = box.height * kTrackHeight;
  const float trackY = box.y + (box.height - trackHeight) * 0.5f;
  const float shade = slider->interactable ? 1.0f : kDisabledShade;
  AddQuad(Rect{box.x, trackY, box.width, trackHeight}, kFullUv, Vec4(0.05f, 0.05f, 0.05f, 0.6f),
          _white, 0);
  AddQuad(Rect{box.x, trackY, box.width * fraction, trackHeight}, kFullUv,
          Vec4(0.25f * shade, 0.6f * shade, 0.9f * shade, 1), _white, 0);
  const float handle = box.height;
  // The handle is half as wide as it is high and centred on the end of the fill, so at fraction 0
  // a quarter of its height sticks out to the left.
  AddQuad(Rect{box.x + box.width * fraction - handle * 0.25f, box.y, handle * 0.5f, handle},
          kFullUv, Vec4(shade, shade, shade, 1), _white, 0);
}

// Queues an object, then its children over it; an inactive object hides its whole subtree.
void UiRenderer::Walk(const SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  // The tint reaches only images on the button's own object; its texts and its children keep their
  // colours.
  Vec4 tint(1.0f);
  if (const auto* button = object.GetComponent<Button>(); button && button->isActiveAndEnabled()) {
    const UiSystem* ui = UiSystem::Find();
    if (!button->interactable) {
      tint = Vec4(kDisabledShade, kDisabledShade, kDisabledShade, 1);
    } else if (ui && ui->IsPressed(*button)) {
      tint = Vec4(kPressedShade, kPressedShade, kPressedShade, 1);
    }
  }
  for (const auto& component : object.components()) {
    if (!component->isActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(component.get())) {
      AddImage(*image, tint);
    } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
      AddText(*text);
    }
  }
  AddSlider(object);
  for (const Transform* child : object.transform()->children()) Walk(*child->sceneObject());
}

int UiRenderer::Draw(Vec2 screen, int width, int height) {
  _vertices.clear();
  _runs.clear();
  // Set before any text is laid out, as AddText divides by it. A window 800 wide showing a screen
  // 1600 wide gives 0.5; screen.x must not be 0.
  _pixelsPerScreenPixel = static_cast<float>(width) / screen.x;
  // Labels are queued first, so canvases cover them.
  AddLabels();
  const UiSystem* ui = UiSystem::Find();
  std::vector<Canvas*> canvases = ui ? ui->canvases() : std::vector<Canvas*>{};
  // A stable sort keeps canvases with equal sortingOrder in the order the UI system lists them.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  for (const Canvas* canvas : canvases) {
    // A nested canvas is drawn with its parent.
    const Transform* parent = canvas->transform()->parent();
    if (parent && parent->sceneObject()->GetComponentInParent<Canvas>()) continue;
    Walk(*canvas->sceneObject());
  }
  if (_runs.empty()) return 0;

  const std::size_t quads = _vertices.size() / 4;
  glBindVertexArray(_vertexArray);
  // The indices depend only on the number of quads, so the buffer is rebuilt only when a frame
  // needs more than it holds.
  if (quads * 6 > _indexCapacity) {
    std::vector<std::uint32_t> indices;
    indices.reserve(quads * 6);
    for (std::uint32_t q = 0; q < quads; ++q) {
      const std::uint32_t v = q * 4;
      // Two triangles share a diagonal: quad 1 gives 4, 5, 6 and 6, 5, 7.
      indices.insert(indices.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    _indexCapacity = indices.size();
  }
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
               _vertices.data(), GL_STREAM_DRAW);

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_program.id());
  // Positions are divided by the screen size, not the window's: with a width of 1600, x = 400
  // lands at 400 / 1600 * 2 - 1 = -0.5.
  glUniform2f(_program.Uniform("uViewSize"), screen.x, screen.y);
  glUniform1i(_program.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  for (const Run& run : _runs) {
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glUniform1i(_program.Uniform("uMode"), run.mode);
    // A run starting at quad 10 begins at byte 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.first * 6 * sizeof(std::uint32_t)));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return static_cast<int>(_runs.size());
}

}  // namespace platform::gl
