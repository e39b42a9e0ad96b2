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
#include "framework/rank/Rank.h"
#include "platform/app/AppSession.h"
#include "platform/backend/BackendSystem.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/GlProgram.h"
#include "platform/backend/desktop/Shaders.h"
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

// After the boot's wait the main scene is on screen, its statistics overlay readable.
TEST_F(DesktopBackendTest, AfterBootTheMainSceneShowsWithItsStatisticsOverlay) {
  Start("scenes/Boot.json");
  Run(330);
  ASSERT_NE(Engine::Current().activeScene(), nullptr);
  EXPECT_EQ(Engine::Current().activeScene()->name(), "Main");
  const auto* stats = FindObjectOfType<Managers::StatsManager>();
  ASSERT_NE(stats, nullptr);
  const Picture frame = Frame();
  const Rect rect = stats->sceneObject()->GetComponent<RectTransform>()->screenRect();
  const float scale = 1.0f / _backend->screenScale();
  // The overlay sits in the lower right; its text differs from what lies behind it.
  const int x0 = static_cast<int>(rect.x * scale);
  const int x1 = static_cast<int>((rect.x + rect.width) * scale);
  const int y1 = frame.height - static_cast<int>(rect.y * scale);
  const std::uint8_t* behind = frame.At(frame.width / 2, frame.height / 2);
  EXPECT_GT(testutil::PixelsUnlike(frame, x0, y1 - 120, x1, y1, behind), 200);
  EXPECT_EQ(_session->ExitCode(), 0);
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

int Brightness(const std::uint8_t* pixel) {
  return pixel[0] + pixel[1] + pixel[2];
}

// A lit field: a peg's shadow darkens the ground beside it, the rope and the particles
// show in their colours where the camera projects them, and a peg head in its colour.
TEST_F(DesktopBackendTest, ShadowsRopesAndParticlesShowWhereTheCameraProjectsThem) {
  Start("scenes/Default.json");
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
  const std::uint8_t* head = PixelAt(frame, *_backend, Vec3(0, 1.1f, 0));
  EXPECT_GT(head[0], head[2] + 80);  // yellow
  EXPECT_LT(_backend->lastFrame().drawCalls, 12) << "nine pegs must not take nine calls";
}

// A height-fog request whitens what lies low and far; an unknown effect is reported once
// and draws nothing.
TEST_F(DesktopBackendTest, TheHeightFogEffectMixesFogIntoTheLowScene) {
  Start("scenes/Default.json");
  testutil::RenderedField field(9, 2.0f);
  Run(1);
  const Vec3 farGround(0, 0, 15);
  const int clearGreen = PixelAt(Frame(), *_backend, farGround)[1];
  const int clearRed = PixelAt(Frame(), *_backend, farGround)[0];
  Material fog;
  fog.SetColor("_FogColor", Color{1, 1, 1, 1});
  fog.SetFloat("_FogHeight", 3);
  fog.SetFloat("_FogDensity", 0.2f);
  RenderSystem::Get().AddImageEffect({"HeightFog", &fog});
  const int unknown = RenderSystem::Get().AddImageEffect({"Bloom", &fog});
  CaptureLog log;
  Run(2);
  // The picture is kept: the pixel pointer reads into it.
  const Picture foggedFrame = Frame();
  const std::uint8_t* fogged = PixelAt(foggedFrame, *_backend, farGround);
  EXPECT_GT(fogged[0], clearRed + 60);
  EXPECT_GE(fogged[1], clearGreen);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  RenderSystem::Get().RemoveImageEffect(unknown);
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
  Start("scenes/Default.json");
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

// A mouse drag in the window is the same finger 0, at the same screen points and in the
// same frames, as a scripted finger in the simulator.
TEST_F(DesktopBackendTest, AMouseDragIsTheScriptedFingerZero) {
  Start("scenes/Default.json");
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
  auto script = std::make_unique<ScriptedInput>();
  const double frame = 1.0 / 60.0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vec2 at(static_cast<float>(path[i].first) * scale,
                  static_cast<float>(960 - path[i].second) * scale);
    // Both runs start the drag in their third frame.
    const double time = static_cast<double>(i + 2) * frame;
    if (i == 0) {
      script->FingerDown(time, 0, at);
    } else {
      script->FingerMove(time, 0, at);
    }
  }
  script->FingerUp(static_cast<double>(path.size() + 2) * frame, 0);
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

TEST_F(DesktopBackendTest, TouchesTakeTheLowestFreeFingersAndKeysReachTheKeyInput) {
  Start("scenes/Default.json");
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
