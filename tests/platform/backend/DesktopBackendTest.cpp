// The desktop backend in a real window (under Xvfb with Mesa's software renderer in the
// test run): what the frames show, mouse input and resizing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/rank/Rank.h"
#include "platform/app/AppSession.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/GlProgram.h"
#include "platform/backend/desktop/Shaders.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Screen.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ImageCheck.h"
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
  SDL_PushEvent(&event);
  Run(2);
  EXPECT_EQ(Rank::GetRank("demo_count")->Level(), 0) << "bought before the button was released";
  event.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&event);
  Run(2);
  EXPECT_EQ(Rank::GetRank("demo_count")->Level(), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("main_money", 0), 85);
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
