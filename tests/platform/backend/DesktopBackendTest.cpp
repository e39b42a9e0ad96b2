// The desktop backend in a real window (under Xvfb with Mesa's software renderer in the
// test run): what the frames show, mouse input and resizing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/StatsManager.h"
#include "framework/helpers/PostProcessHeightFog.h"
#include "framework/rank/Rank.h"
#include "platform/app/AppSession.h"
#include "platform/backend/BackendSystem.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/Shaders.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/WorldLabel.h"
#include "platform/rope/Rope.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ImageCheck.h"
#include "tests/support/RenderedField.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
using testutil::Picture;
namespace fs = std::filesystem;

const fs::path kReferences = fs::path(ROPEFIELD_TEST_DIR) / "reference";
// A scene with nothing in it, for the tests that build what they draw.
const std::string kEmptyStage = (fs::path(ROPEFIELD_TEST_DIR) / "EmptyStage.json").string();

Picture ToPicture(const FrameImage& frame) {
  return Picture{frame.width, frame.height, frame.rgba};
}

// Compares a frame with its committed reference; ROPEFIELD_UPDATE_REFERENCES=1 rewrites
// the reference instead (look at it before committing).
void ExpectLikeReference(const Picture& frame, const std::string& name) {
  const fs::path file = kReferences / (name + ".png");
  if (std::getenv("ROPEFIELD_UPDATE_REFERENCES")) {
    stbi_write_png(file.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                   frame.width * 4);
  }
  const Picture reference = testutil::LoadPng(file);
  ASSERT_FALSE(reference.rgba.empty()) << "no reference " << file;
  EXPECT_LT(testutil::DifferingShare(frame, reference), 0.02) << name;
}

// The screen rectangle of a named UI object as picture pixels (x, y from the top left).
struct PixelBox {
  int x0, y0, x1, y1;
};
PixelBox BoxOf(const std::string& objectName, const DesktopBackend& backend) {
  const SceneObject* object = SceneObject::Find(objectName);
  if (!object) return {0, 0, 0, 0};
  const Rect rect = object->GetComponent<RectTransform>()->screenRect();
  const float scale = 1.0f / backend.screenScale();
  const int height = backend.view().height;
  return PixelBox{
      static_cast<int>(rect.x * scale), height - static_cast<int>((rect.y + rect.height) * scale),
      static_cast<int>((rect.x + rect.width) * scale), height - static_cast<int>(rect.y * scale)};
}

class DesktopBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto backend = DesktopBackend::Open(DesktopSettings{}, error);
    if (!backend) {
      // Without any X server there is nothing to test; with one, failing to open is a fault.
      if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: " << error;
      FAIL() << error;
    }
    _backend = backend.get();
    _backend->UseFixedDelta(1.0f / 60.0f);
    // The real pointer is parked in the screen's corner, away from every test's
    // (centred) window, so that no window system motion mixes with the injected events
    // of tests running side by side.
    SDL_WarpMouseGlobal(0, 0);
    _pending = std::move(backend);
  }

  void Start(const std::string& scene) {
    AppOptions options;
    options.scene = scene;
    options.dataDir = _data.Path().string();
    options.waitForRemoteConfigInFrame = true;
    _session = std::make_unique<AppSession>(options, std::move(_pending));
    ASSERT_TRUE(_session->started());
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) _session->RunFrame();
  }
  Picture Frame() const { return ToPicture(_backend->ReadFrame()); }

  testutil::TempFolder _data;
  std::unique_ptr<DesktopBackend> _pending;
  DesktopBackend* _backend = nullptr;
  std::unique_ptr<AppSession> _session;
};

TEST_F(DesktopBackendTest, TheBootScenesFirstFrameShowsTheLoadingScreen) {
  Start("scenes/Boot.json");
  Run(1);
  const Picture frame = Frame();
  ASSERT_EQ(frame.width, 540);
  ASSERT_EQ(frame.height, 960);
  ExpectLikeReference(frame, "boot");
  const std::uint8_t* background = frame.At(5, 5);
  const PixelBox title = BoxOf("Title", *_backend);
  EXPECT_GT(testutil::PixelsUnlike(frame, title.x0, title.y0, title.x1, title.y1, background), 500);
  EXPECT_EQ(_session->ExitCode(), 0);
}

// Pixels of the picture at the screen point where the main camera sees `world`.
const std::uint8_t* PixelAt(const Picture& frame, const DesktopBackend& backend,
                            const Vec3& world) {
  const Vec3 screen = Camera::main()->WorldToScreenPoint(world);
  const float scale = 1.0f / backend.screenScale();
  const int x = std::clamp(static_cast<int>(screen.x * scale), 0, frame.width - 1);
  const int y =
      std::clamp(frame.height - 1 - static_cast<int>(screen.y * scale), 0, frame.height - 1);
  return frame.At(x, y);
}

// The pixels of a box whose colour is near `rgb` in every channel.
int PixelsLike(const Picture& frame, const PixelBox& box, int r, int g, int b) {
  int count = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, frame.height); ++y) {
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, frame.width); ++x) {
      const std::uint8_t* p = frame.At(x, y);
      if (std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40) ++count;
    }
  }
  return count;
}

// The picture pixel (x, y from the top left) where the main camera sees `world`.
std::pair<int, int> PixelOf(const Picture& frame, const DesktopBackend& backend,
                            const Vec3& world) {
  const Vec3 screen = Camera::main()->WorldToScreenPoint(world);
  const float scale = 1.0f / backend.screenScale();
  return {static_cast<int>(screen.x * scale),
          frame.height - 1 - static_cast<int>(screen.y * scale)};
}

// After the boot's wait the main scene shows the field: the avatar and a peg head in
// their colours where the camera sees them, the ground in its authored green rather than
// washed out, the money counter readable, and no statistics overlay (the remote setting
// is absent) nor any warning about it.
TEST_F(DesktopBackendTest, AfterBootTheMainSceneShowsTheFieldAndTheHudWithoutStatistics) {
  CaptureLog log;
  Start("scenes/Boot.json");
  Run(150);  // the shipped boot waits 1.5 s
  ASSERT_NE(Engine::Current().activeScene(), nullptr);
  EXPECT_EQ(Engine::Current().activeScene()->name(), "Main");
  Run(60);
  const auto* stats = FindObjectOfType<Managers::StatsManager>();
  ASSERT_NE(stats, nullptr);
  EXPECT_FALSE(stats->IsShown());
  const Picture frame = Frame();
  ExpectLikeReference(frame, "main");

  const SceneObject* avatar = SceneObject::Find("Avatar");
  const SceneObject* peg = SceneObject::Find("Basic Peg 2");
  ASSERT_NE(avatar, nullptr);
  ASSERT_NE(peg, nullptr);
  const std::uint8_t* body = PixelAt(frame, *_backend, avatar->transform()->position());
  EXPECT_GT(body[2], body[0] + 80) << "the avatar is blue";
  const std::uint8_t* head =
      PixelAt(frame, *_backend, peg->transform()->position() + Vec3(0, 0.7f, 0));
  EXPECT_GT(head[0], 200) << "a basic peg's head is red";
  EXPECT_LT(head[1], 150);
  // Open ground inside the bounds: green, and no channel blown out to white.
  const std::uint8_t* ground = PixelAt(frame, *_backend, Vec3(-2, 0, -5));
  EXPECT_GT(ground[1], ground[0] + 15) << int(ground[0]) << " " << int(ground[1]);
  EXPECT_GT(ground[1], ground[2] + 40);
  EXPECT_LT(ground[1], 245);
  // The counter's gold glyphs (#F29E00), a colour nothing else on the field has.
  EXPECT_GT(PixelsLike(frame, BoxOf("Money", *_backend), 242, 158, 0), 30);
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Warning, "isStatsEnabled"));
  EXPECT_FALSE(log.ContainsFragment(LogLevel::Info, "Haptic:"));
  EXPECT_EQ(_session->ExitCode(), 0);
}

// The shipped rope reads as a rope: where the camera projects the middle of the rope it
// shows in its tan (not the old dark brown), its strands light and dark along it, as
// wide as its tube's diameter projects there; the tail weight shows in its orange.
TEST_F(DesktopBackendTest, TheShippedRopeShowsItsColourAndWidthWhereTheCameraProjectsIt) {
  Start("scenes/Main.json");
  Run(120);
  const Picture frame = Frame();
  const auto* rope = FindObjectOfType<Rope>();
  ASSERT_NE(rope, nullptr);
  const Vec3 middle = rope->GetParticlePosition(rope->particleCount() / 2);
  const Vec3 across = Camera::main()->transform()->right() * 0.13f;  // the tube's radius
  const auto [x, y] = PixelOf(frame, *_backend, middle);
  const int expected = PixelOf(frame, *_backend, middle + across).first -
                       PixelOf(frame, *_backend, middle - across).first;
  ASSERT_GT(expected, 4);
  auto ropeLike = [](const std::uint8_t* p) { return p[0] > p[1] + 10 && p[0] > p[2] + 50; };
  ASSERT_TRUE(ropeLike(frame.At(x, y)));
  int left = x;
  int right = x;
  while (left > 0 && ropeLike(frame.At(left - 1, y))) --left;
  while (right < frame.width - 1 && ropeLike(frame.At(right + 1, y))) ++right;
  EXPECT_NEAR(right - left + 1, expected, std::max(3, expected / 3));
  // Along the rope, the brightest of its pixels is tan (#D29A4E lit), the darkest a groove.
  int brightest = 0;
  int darkest = 255;
  for (int along = y - 12; along <= y + 12; ++along) {
    const std::uint8_t* p = frame.At(x, along);
    if (!ropeLike(p)) continue;
    brightest = std::max(brightest, int(p[0]));
    darkest = std::min(darkest, int(p[0]));
  }
  EXPECT_GT(brightest, 170);
  EXPECT_GT(brightest - darkest, 30) << "strands";
  const SceneObject* tail = SceneObject::Find("Rope Tail");
  ASSERT_NE(tail, nullptr);
  const std::uint8_t* weight = PixelAt(frame, *_backend, tail->transform()->position());
  EXPECT_GT(weight[0], 200);
  EXPECT_GT(weight[0], weight[2] + 100);
}

// The rank demo: grey cubes in front of the camera and the money text at the top.
TEST_F(DesktopBackendTest, ObjectsAppearWhereTheCameraProjectsThemAndTheHudHoldsText) {
  Start("scenes/RankDemo.json");
  Run(3);
  const Picture frame = Frame();
  ExpectLikeReference(frame, "rank-demo");
  const std::uint8_t* background = frame.At(5, 5);
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const Vec3 screen = camera->WorldToScreenPoint(Vec3(1.5f, 0, 0));
  const float scale = 1.0f / _backend->screenScale();
  const int x = static_cast<int>(screen.x * scale);
  const int y = frame.height - static_cast<int>(screen.y * scale);
  ASSERT_GT(x, 0);
  ASSERT_LT(x, frame.width);
  const std::uint8_t* box = frame.At(x, y);
  EXPECT_GT(box[0], 120);  // light grey, where the background is blue
  EXPECT_NEAR(box[0], box[2], 30);
  const PixelBox money = BoxOf("Money", *_backend);
  EXPECT_GT(testutil::PixelsUnlike(frame, money.x0, money.y0, money.x1, money.y1, background), 50);
}

int Brightness(const std::uint8_t* pixel) {
  return pixel[0] + pixel[1] + pixel[2];
}

// A lit field: a peg's shadow darkens the ground beside it, the rope and the particles
// show in their colours where the camera projects them, and a peg head in its colour.
TEST_F(DesktopBackendTest, ShadowsRopesAndParticlesShowWhereTheCameraProjectsThem) {
  Start(kEmptyStage);
  testutil::RenderedField field(9, 2.0f);
  Run(2);
  const Picture frame = Frame();
  ExpectLikeReference(frame, "field");
  // The centre peg's head (0.9 high) throws its shadow along the sun, onto the ground.
  const std::uint8_t* shadowed = PixelAt(frame, *_backend, Vec3(0.45f, 0, -0.45f));
  const std::uint8_t* open = PixelAt(frame, *_backend, Vec3(-1, 0, -1));
  EXPECT_LT(Brightness(shadowed) * 10, Brightness(open) * 8)
      << Brightness(shadowed) << " vs " << Brightness(open);
  const std::uint8_t* rope = PixelAt(frame, *_backend, Vec3(1, 0.5f, -3));
  EXPECT_GT(rope[0], rope[2] + 20);  // brown
  EXPECT_LT(rope[1], open[1]);       // not the green ground
  const std::uint8_t* spark = PixelAt(frame, *_backend, Vec3(-4, 2, 0));
  EXPECT_GT(spark[0], spark[1] + 60);  // red
  const std::uint8_t* head = PixelAt(frame, *_backend, Vec3(0, 0.95f, 0));
  EXPECT_GT(head[0], head[2] + 80);  // yellow
  EXPECT_LT(_backend->lastFrame().drawCalls, 12) << "nine pegs must not take nine calls";
}

// A world label draws its text where the camera sees its object, without a canvas, and
// stops when it is disabled.
TEST_F(DesktopBackendTest, AWorldLabelShowsItsTextWhereTheCameraSeesItsObject) {
  Start(kEmptyStage);
  testutil::RenderedField field(1, 2.0f);
  SceneObject* tag = SceneObject::Create("Tag");
  tag->transform()->position(Vec3(0, 2, 0));
  auto* text = tag->AddComponent<Text>();
  text->text = "L.3";
  text->fontSize = 80;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color{0, 0, 0, 1};
  auto* label = tag->AddComponent<WorldLabel>();
  auto darkAround = [&] {
    const Picture frame = Frame();
    const Vec3 at = Camera::main()->WorldToScreenPoint(tag->transform()->position());
    const float scale = 1.0f / _backend->screenScale();
    const int x = static_cast<int>(at.x * scale);
    const int y = frame.height - static_cast<int>(at.y * scale);
    return PixelsLike(frame, PixelBox{x - 60, y - 40, x + 60, y + 40}, 0, 0, 0);
  };
  Run(1);
  EXPECT_GT(darkAround(), 60);
  label->enabled(false);
  Run(1);
  EXPECT_EQ(darkAround(), 0);
}

// A height-fog effect on the main camera whitens what lies low and far; an effect after
// it through a shader the renderer does not have is reported once and passes the fogged
// image on unchanged.
TEST_F(DesktopBackendTest, TheHeightFogEffectMixesFogIntoTheLowScene) {
  Start(kEmptyStage);
  testutil::RenderedField field(9, 2.0f);
  Run(1);
  const Vec3 farGround(0, 0, 15);
  const int clearGreen = PixelAt(Frame(), *_backend, farGround)[1];
  const int clearRed = PixelAt(Frame(), *_backend, farGround)[0];
  Material fog("HeightFog");
  fog.SetColor("_FogColor", Color{1, 1, 1, 1});
  fog.SetFloat("_FogHeight", 3);
  fog.SetFloat("_FogDensity", 0.2f);
  Material unknown("Bloom");
  Camera* camera = Camera::main();
  for (Material* material : {&fog, &unknown}) {
    auto* effect = camera->sceneObject()->AddComponent<PostProcessHeightFog>();
    effect->camera = camera;
    effect->material = material;
  }
  CaptureLog log;
  // With and without multisampling (the targets, effect images too, are remade between).
  for (int level : {2, 0}) {
    QualitySettings::SetQualityLevel(level);
    Run(2);
    const Picture frame = Frame();
    const std::uint8_t* fogged = PixelAt(frame, *_backend, farGround);
    EXPECT_GT(fogged[0], clearRed + 60) << "quality " << level;
    EXPECT_GE(fogged[1], clearGreen) << "quality " << level;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "quality " << level;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Bloom"));
}

// A sprite shows the part of its texture that its rectangle names, the right way up.
TEST_F(DesktopBackendTest, ASpriteShowsItsPartOfTheTexture) {
  // A 4 x 2 texture: the left half red, the right half blue; the top row brighter.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t bright = y == 0 ? 255 : 128;
      pixels.insert(pixels.end(),
                    {x < 2 ? bright : std::uint8_t{0}, 0, x < 2 ? std::uint8_t{0} : bright, 255});
    }
  }
  const fs::path texture = _data / "sprite.png";
  ASSERT_TRUE(stbi_write_png(texture.string().c_str(), 4, 2, 4, pixels.data(), 16));
  Start(kEmptyStage);
  Sprite sprite;
  sprite.texture = texture.string();
  sprite.textureRect = Vec4(2, 1, 2, 1);  // the right half's upper row (from the lower left)
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* picture = SceneObject::Create("Picture");
  picture->transform()->SetParent(canvas->transform(), false);
  auto* rect = picture->AddComponent<RectTransform>();
  rect->sizeDelta(Vec2(400, 400));
  rect->anchoredPosition(Vec2(0, 0));
  picture->AddComponent<Image>()->sprite = &sprite;
  Run(1);
  const std::uint8_t* centre = Frame().At(270, 480);
  EXPECT_GT(centre[2], 240);
  EXPECT_LT(centre[0], 10);
}

// A material's main texture shows on its mesh times the colour, tiled as the material
// says; one whose image is missing logs one error naming the file and draws in its colour.
TEST_F(DesktopBackendTest, AMaterialsTextureShowsOnItsMeshAndAMissingOneLeavesTheColour) {
  // 64 x 64: red where u < 0.5, blue beyond.
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      pixels.insert(pixels.end(), {x < 32 ? std::uint8_t{255} : std::uint8_t{0}, 0,
                                   x < 32 ? std::uint8_t{0} : std::uint8_t{255}, 255});
    }
  }
  const fs::path halves = _data / "halves.png";
  ASSERT_TRUE(stbi_write_png(halves.string().c_str(), 64, 64, 4, pixels.data(), 64 * 4));
  CaptureLog log;
  Start(kEmptyStage);
  testutil::RenderedField field(1, 2.0f);
  field.ground.color(Color::white);
  field.ground.mainTexture(halves.string());
  Material missing;
  missing.color(Color{0.95f, 0.75f, 0.2f, 1});
  missing.mainTexture("textures/NoSuchImage.png");
  testutil::RenderedField::Add(Mesh::Primitive(PrimitiveType::Cube), Vec3(2, 0.5f, -6), Vec3(1),
                               &missing);
  Run(2);
  Picture frame = Frame();
  // The ground plane's u runs along x: red on the left of its middle, blue on the right.
  const std::uint8_t* left = PixelAt(frame, *_backend, Vec3(-3, 0, 3));
  const std::uint8_t* right = PixelAt(frame, *_backend, Vec3(3, 0, 3));
  EXPECT_GT(left[0], left[2] + 80);
  EXPECT_LT(left[1], 40);
  EXPECT_GT(right[2], right[0] + 80);
  EXPECT_LT(right[1], 40);
  const std::uint8_t* cube = PixelAt(frame, *_backend, Vec3(2, 1.0f, -6));
  EXPECT_GT(cube[0], cube[2] + 80);  // yellow, untextured
  EXPECT_GT(cube[1], cube[2] + 40);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "textures/NoSuchImage.png"));

  // Tiled twice (repeating), those points fall in the other halves of their tiles.
  field.ground.mainTextureScaleOffset(Vec4(2, 1, 0, 0));
  Run(1);
  frame = Frame();
  left = PixelAt(frame, *_backend, Vec3(-3, 0, 3));
  right = PixelAt(frame, *_backend, Vec3(3, 0, 3));
  EXPECT_GT(left[2], left[0] + 80);
  EXPECT_GT(right[0], right[2] + 80);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(DesktopBackendTest, AMouseClickOnARankButtonBuysALevel) {
  Start("scenes/RankDemo.json");
  Prefs::SetFloat("main_money", 100);
  Run(2);
  const PixelBox button = BoxOf("Count Button", *_backend);
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = (button.x0 + button.x1) / 2;
  event.button.y = (button.y0 + button.y1) / 2;
  const int centreX = (button.x0 + button.x1) / 2;
  const int centreY = (button.y0 + button.y1) / 2;
  const int before = Brightness(Frame().At(centreX, centreY));
  SDL_PushEvent(&event);
  Run(2);
  EXPECT_EQ(Rank::GetRank("demo_count")->Level(), 0) << "bought before the button was released";
  EXPECT_LT(Brightness(Frame().At(centreX, centreY)), before) << "no pressed look";
  event.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&event);
  Run(2);
  EXPECT_EQ(Rank::GetRank("demo_count")->Level(), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("main_money", 0), 85);
}

// What the engine's fingers did, frame by frame: index, position, down, up.
struct FingerTrace {
  std::vector<std::tuple<int, float, float, bool, bool>> frames;
  void Record() {
    for (const Finger* finger : InputSystem::Get().fingersWithLifted()) {
      const Vec2 at = finger->ScreenPosition();
      frames.emplace_back(finger->Index(), at.x, at.y, finger->Down(), finger->Up());
    }
  }
};

SDL_Event MouseEvent(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  return event;
}

// The drag `path` (window pixels from the top left, one step a frame) as the scripted
// finger 0 in screen pixels, starting in the third frame, as the window runs do, and
// lifted `upAfter` frames after it went down.
std::unique_ptr<ScriptedInput> ScriptedDrag(const std::vector<std::pair<int, int>>& path,
                                            float scale, std::size_t upAfter) {
  auto script = std::make_unique<ScriptedInput>();
  const double frame = 1.0 / 60.0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vec2 at(static_cast<float>(path[i].first) * scale,
                  static_cast<float>(960 - path[i].second) * scale);
    const double time = static_cast<double>(i + 2) * frame;
    if (i == 0) {
      script->FingerDown(time, 0, at);
    } else {
      script->FingerMove(time, 0, at);
    }
  }
  script->FingerUp(static_cast<double>(upAfter + 2) * frame, 0);
  return script;
}

// A mouse drag in the window is the same finger 0, at the same screen points and in the
// same frames, as a scripted finger in the simulator.
TEST_F(DesktopBackendTest, AMouseDragIsTheScriptedFingerZero) {
  Start(kEmptyStage);
  // The window system's own pointer events (the pointer entering the new window) come first.
  Run(2);
  // Window pixels (from the top left) of the drag, one step a frame.
  const std::vector<std::pair<int, int>> path = {{100, 800}, {150, 700}, {220, 640}, {300, 600}};
  FingerTrace mouse;
  for (std::size_t i = 0; i < path.size(); ++i) {
    SDL_Event event =
        MouseEvent(i == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, path[i].first, path[i].second);
    SDL_PushEvent(&event);
    Run(1);
    mouse.Record();
  }
  SDL_Event up = MouseEvent(SDL_MOUSEBUTTONUP, path.back().first, path.back().second);
  SDL_PushEvent(&up);
  Run(1);
  mouse.Record();

  const float scale = _backend->screenScale();
  auto script = ScriptedDrag(path, scale, path.size());
  Engine headless;
  BackendSystem::Get().Use(std::make_unique<HeadlessBackend>(1.0f / 60.0f, std::move(script)));
  FingerTrace scripted;
  headless.RunFrames(2, 1.0f / 60.0f);
  for (std::size_t i = 0; i <= path.size(); ++i) {
    headless.RunFrame(1.0f / 60.0f);
    scripted.Record();
  }
  EXPECT_EQ(mouse.frames, scripted.frames);
}

// A mouse drag in the player steers the avatar of the main scene, frame by frame, exactly
// as the same drag scripted for the simulator does.
TEST_F(DesktopBackendTest, AMouseDragMovesTheAvatarAsTheScriptedFingerDoes) {
  // Window pixels (from the top left) of the drag, one step a frame, then held.
  const std::vector<std::pair<int, int>> path = {{270, 700}, {280, 660}, {300, 620}, {320, 600}};
  constexpr int kHeldFrames = 40;
  auto avatarAt = [] { return SceneObject::Find("Avatar")->transform()->position(); };

  Start("scenes/Main.json");
  Run(2);
  std::vector<Vec3> played;
  for (std::size_t i = 0; i < path.size(); ++i) {
    SDL_Event event =
        MouseEvent(i == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, path[i].first, path[i].second);
    SDL_PushEvent(&event);
    Run(1);
    played.push_back(avatarAt());
  }
  for (int i = 0; i < kHeldFrames; ++i) {
    Run(1);
    played.push_back(avatarAt());
  }
  SDL_Event up = MouseEvent(SDL_MOUSEBUTTONUP, path.back().first, path.back().second);
  SDL_PushEvent(&up);
  Run(1);
  played.push_back(avatarAt());
  const float scale = _backend->screenScale();
  _session.reset();

  auto script = ScriptedDrag(path, scale, path.size() + kHeldFrames);
  const double frame = 1.0 / 60.0;
  testutil::TempFolder simulatorData;
  AppOptions options;
  options.scene = "scenes/Main.json";
  options.dataDir = simulatorData.Path().string();
  options.waitForRemoteConfigInFrame = true;
  AppSession simulator(options, std::make_unique<HeadlessBackend>(frame, std::move(script)));
  ASSERT_TRUE(simulator.started());
  simulator.RunFrame();
  simulator.RunFrame();
  std::vector<Vec3> scripted;
  for (std::size_t i = 0; i < played.size(); ++i) {
    simulator.RunFrame();
    scripted.push_back(avatarAt());
  }
  EXPECT_GT(Distance(played.front(), played.back()), 1.0f) << "the drag did not steer";
  ASSERT_EQ(played.size(), scripted.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i], scripted[i]) << "frame " << i;
  }
}

TEST_F(DesktopBackendTest, TouchesTakeTheLowestFreeFingersAndKeysReachTheKeyInput) {
  Start(kEmptyStage);
  SDL_Event press = MouseEvent(SDL_MOUSEBUTTONDOWN, 270, 480);
  SDL_PushEvent(&press);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 77;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.75f;
  SDL_PushEvent(&touch);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&key);
  Run(1);
  const auto& fingers = InputSystem::Get().fingers();
  ASSERT_EQ(fingers.size(), 2u);
  EXPECT_EQ(fingers[0]->Index(), 0);  // the mouse
  EXPECT_EQ(fingers[1]->Index(), 1);  // the touch, as 0 is taken
  EXPECT_FLOAT_EQ(fingers[1]->ScreenPosition().x, 0.25f * 1080);
  EXPECT_FLOAT_EQ(fingers[1]->ScreenPosition().y, 0.25f * 1920);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

  touch.type = SDL_FINGERUP;
  SDL_PushEvent(&touch);
  Run(1);
  EXPECT_EQ(InputSystem::Get().fingers().size(), 1u);
}

TEST_F(DesktopBackendTest, ResizingKeepsTheLayoutAnchoredAndTheViewPortrait) {
  Start("scenes/RankDemo.json");
  Run(1);
  auto fromTop = [](const char* name) {
    const Rect rect = SceneObject::Find(name)->GetComponent<RectTransform>()->screenRect();
    return static_cast<float>(Screen::height()) - (rect.y + rect.height);
  };
  auto fromBottom = [](const char* name) {
    return SceneObject::Find(name)->GetComponent<RectTransform>()->screenRect().y;
  };
  const float moneyFromTop = fromTop("Money");
  const float buttonFromBottom = fromBottom("Count Button");

  SDL_SetWindowSize(_backend->window(), 960, 540);
  Run(2);
  EXPECT_EQ(_backend->view().height, 540);
  EXPECT_EQ(_backend->view().width, 303);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_NEAR(Screen::height(), 1925, 5);

  SDL_SetWindowSize(_backend->window(), 540, 1200);
  Run(2);
  EXPECT_EQ(_backend->view().width, 540);
  EXPECT_EQ(Screen::height(), 2400);
  EXPECT_FLOAT_EQ(fromTop("Money"), moneyFromTop);
  EXPECT_FLOAT_EQ(fromBottom("Count Button"), buttonFromBottom);
  EXPECT_EQ(Frame().height, 1200);
}

TEST_F(DesktopBackendTest, EveryQualityPresetDrawsWithoutGlErrors) {
  Start("scenes/RankDemo.json");
  for (int level = 0; level < 3; ++level) {
    QualitySettings::SetQualityLevel(level);
    Run(1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "quality " << level;
  }
  EXPECT_GT(_backend->lastFrame().drawCalls, 0);
}

// The phone's dialect: every shader also compiles as GLSL ES 3.00 (Mesa accepts it in a
// desktop context that offers ES 3 compatibility).
TEST_F(DesktopBackendTest, EveryShaderCompilesAsGlslEs300) {
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "no ES 3 compatibility";
  for (const gl::ShaderSource* shader : gl::AllShaders()) {
    std::string error;
    const gl::Program program = gl::Program::Build(shader->name, shader->vertex, shader->fragment,
                                                   gl::Dialect::Es300, error);
    EXPECT_TRUE(program.valid()) << error;
  }
}

}  // namespace
