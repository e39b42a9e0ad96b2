// Material property animations on named events, the height-fog pass's matrix and blit,
// and the overlay colour scope.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "framework/core/ActionManager.h"
#include "framework/helpers/ColorScope.h"
#include "framework/helpers/MaterialFloatLerpTrigger.h"
#include "framework/helpers/PostProcessHeightFog.h"
#include "platform/core/Time.h"
#include "platform/render/Gizmos.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/RenderSystem.h"
#include "tests/framework/core/FrameworkFixture.h"
#include "tests/support/RecordingBlitter.h"

namespace {

using Mode = MaterialFloatLerpTrigger::Mode;
using Parameter = MaterialFloatLerpTrigger::ParameterType;
using platform::Color;
using platform::Material;
using platform::Vec4;

// The lerp tests raise `OnGameWin` on `hub` and read `_Fade` back from `shared`. Frames of 0.25 s
// with durations of 1 or 0.5 give steps that are exact in binary, which the exact vector
// comparisons rely on.
class MaterialEffectsTest : public framework_test::FrameworkTest {
 protected:
  Managers::ActionManager* hub = Make<Managers::ActionManager>("Hub");
  Material shared{"Standard"};

  // Callers set the aim after this returns and before they raise the event, so a trigger must read
  // its aim when raised, not in the frame run here.
  MaterialFloatLerpTrigger* Lerp(Parameter type, float duration) {
    auto* trigger = Make<MaterialFloatLerpTrigger>("Lerp");
    trigger->eventName = "OnGameWin";
    trigger->propertyName = "_Fade";
    trigger->parameterType = type;
    trigger->mode = Mode::GlobalMaterial;
    trigger->globalMaterial = &shared;
    trigger->duration = duration;
    // Frames of 0.25 s from here on: a trigger raised between frames steps with the
    // last frame's time.
    Frames(1, 0.25f);
    return trigger;
  }
  /// The property's value after each of `frames` frames of 0.25 s.
  std::vector<float> FloatsOver(int frames) {
    // The step written by raising the event is not included: the first entry is the value one
    // frame later.
    std::vector<float> written;
    for (int i = 0; i < frames; ++i) {
      Frames(1, 0.25f);
      written.push_back(shared.GetFloat("_Fade"));
    }
    return written;
  }
};

TEST_F(MaterialEffectsTest, AFloatLerpWritesEachStepAndEndsAtTheTarget) {
  MaterialFloatLerpTrigger* trigger = Lerp(Parameter::Float, 1);
  trigger->aimValue = 1;
  hub->OnGameWin();
  // The first step runs at once; the routine ends on the frame after it wrote 1.
  EXPECT_FLOAT_EQ(shared.GetFloat("_Fade"), 0.25f);
  EXPECT_EQ(FloatsOver(3), (std::vector<float>{0.5f, 0.75f, 1.0f}));
  // No step of this lerp can produce 7, so its surviving a frame shows that the routine has
  // stopped writing.
  shared.SetFloat("_Fade", 7);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(shared.GetFloat("_Fade"), 7.0f);
}

TEST_F(MaterialEffectsTest, UnscaledLerpsRunThroughAPause) {
  for (bool unscaled : {true, false}) {
    SCOPED_TRACE(unscaled);
    shared.SetFloat("_Fade", 0);
    MaterialFloatLerpTrigger* trigger = Lerp(Parameter::Float, 1);
    trigger->aimValue = 1;
    trigger->unscaledTime = unscaled;
    platform::Time::timeScale(0);
    // This frame makes the last frame's scaled time 0. Without it the event's own step would still
    // use the 0.25 s from before the pause, and the scaled case would end at 0.25 instead of 0.
    Frames(1, 0.25f);
    hub->OnGameWin();
    Frames(2, 0.25f);
    // Unscaled, the event's step and two frames make three quarters.
    EXPECT_FLOAT_EQ(shared.GetFloat("_Fade"), unscaled ? 0.75f : 0.0f);
    platform::Time::timeScale(1);
    // The first trigger is stopped at 0.75, mid-lerp. Left alive, it would go on writing `_Fade`
    // and answer the next pass's event too.
    platform::Object::DestroyImmediate(trigger->sceneObject());
  }
}

TEST_F(MaterialEffectsTest, VectorAndColourLerpsAndASecondTrigger) {
  // w starts at 1 so that its overwriting shows.
  shared.SetVector("_Fade", Vec4(0, 0, 0, 1));
  MaterialFloatLerpTrigger* trigger = Lerp(Parameter::Vector, 1);
  trigger->aimValueVector = {4, 8, 12};
  hub->OnGameWin();
  EXPECT_EQ(shared.GetVector("_Fade"), Vec4(1, 2, 3, 0));  // w is written as 0
  Frames(3, 0.25f);
  EXPECT_EQ(shared.GetVector("_Fade"), Vec4(4, 8, 12, 0));

  shared.SetColor("_Fade", Color{0, 0, 0, 0});
  trigger->parameterType = Parameter::Color;
  trigger->aimValueColor = Color{1, 1, 1, 1};
  Frames(2, 0.25f);  // the vector routine ends
  hub->OnGameWin();
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(shared.GetColor("_Fade").a, 0.5f);
  // A second trigger starts from where the first has got to; both write each frame and
  // the property ends at the target.
  hub->OnGameWin();
  // The second routine covers a quarter of what is left: 0.5 + 0.5 × 0.25 = 0.625.
  EXPECT_FLOAT_EQ(shared.GetColor("_Fade").a, 0.625f);
  // The second routine writes 0.75, 0.875 and 1 in the first three frames; the fourth lets it end.
  Frames(4, 0.25f);
  EXPECT_EQ(shared.GetColor("_Fade"), (Color{1, 1, 1, 1}));
}

TEST_F(MaterialEffectsTest, RendererModesChangeOnlyThatRenderersCopy) {
  platform::SceneObject* holder = platform::SceneObject::Create("Mesh");
  auto* renderer = holder->AddComponent<platform::MeshRenderer>();
  renderer->sharedMaterial(&shared);
  MaterialFloatLerpTrigger* trigger = Lerp(Parameter::Float, 0.5f);
  trigger->mode = Mode::MeshRenderer;
  trigger->meshRenderer = renderer;
  trigger->aimValue = 3;
  hub->OnGameWin();
  Frames(3, 0.25f);
  // Read through the renderer, because the trigger has given it a material of its own.
  // `globalMaterial` still points at `shared`, so the untouched 0 there shows that the mode alone
  // picks the target.
  EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Fade"), 3.0f);
  EXPECT_FLOAT_EQ(shared.GetFloat("_Fade"), 0.0f);

  trigger->mode = Mode::SkinnedMeshRenderer;  // none set
  hub->OnGameWin();
  EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "no material to animate"));
}

TEST_F(MaterialEffectsTest, TheFogPassAsksForDepthAndHandsItsMatrixToItsMaterial) {
  platform::SceneObject* eye = platform::SceneObject::Create("Camera");
  eye->transform()->position({1, 5, -3});
  auto* camera = eye->AddComponent<platform::Camera>();
  // A flag set beforehand shows that the pass adds depth to the camera's mode and does not replace
  // it.
  camera->depthTextureMode(platform::DepthTextureMode::MotionVectors);
  auto* fog = eye->AddComponent<PostProcessHeightFog>();
  fog->camera = camera;
  fog->material = &shared;
  Frames(1);
  EXPECT_EQ(camera->depthTextureMode(),
            platform::DepthTextureMode::MotionVectors | platform::DepthTextureMode::Depth);
  const std::vector<platform::ImageEffect*> listed =
      platform::RenderSystem::Get().ImageEffectsOf(*camera);
  ASSERT_EQ(listed, std::vector<platform::ImageEffect*>{fog});

  platform::testutil::RecordingBlitter blitter;
  listed[0]->OnRenderImage({7, 100, 200}, {0, 100, 200}, blitter);
  ASSERT_EQ(blitter.calls.size(), 1u);
  EXPECT_EQ(blitter.calls[0].source, 7);
  EXPECT_EQ(blitter.calls[0].destination, 0);
  EXPECT_EQ(blitter.calls[0].material, &shared);
  // Projection times view takes world space to clip space, so the inverse leads from clip space
  // back to the world. The camera stands off the origin, which makes the order of the factors
  // matter.
  const platform::Mat4 expected = glm::inverse(
      platform::GraphicsDevice::GetDeviceProjectionMatrix(camera->projectionMatrix(), true) *
      camera->worldToCameraMatrix());
  EXPECT_EQ(shared.GetMatrix("_Matrix_Inv_VP"), expected);

  // Without its camera the frame is copied, not drawn through a matrix left from before.
  fog->camera = nullptr;
  listed[0]->OnRenderImage({1, 100, 200}, {2, 100, 200}, blitter);
  ASSERT_EQ(blitter.calls.size(), 2u);
  EXPECT_EQ(blitter.calls[1].source, 1);
  EXPECT_EQ(blitter.calls[1].destination, 2);
  EXPECT_EQ(blitter.calls[1].material, nullptr);

  // The effect leaves the camera's list at once; no frame is run in between.
  fog->enabled(false);
  EXPECT_TRUE(platform::RenderSystem::Get().ImageEffectsOf(*camera).empty());
}

TEST_F(MaterialEffectsTest, AColourScopeRestoresTheOverlayColour) {
  platform::Gizmos::color(Color{0, 1, 0, 1});
  {
    Helpers::ColorScope red(Color{1, 0, 0, 1});
    EXPECT_EQ(platform::Gizmos::color(), (Color{1, 0, 0, 1}));
    {
      // A scope without a colour leaves the current one in place, and its end puts back that same
      // red.
      Helpers::ColorScope unchanged;
      EXPECT_EQ(platform::Gizmos::color(), (Color{1, 0, 0, 1}));
    }
    EXPECT_EQ(platform::Gizmos::color(), (Color{1, 0, 0, 1}));
    red.Dispose();
    EXPECT_EQ(platform::Gizmos::color(), (Color{0, 1, 0, 1}));
    // Blue differs from both earlier colours, so a second restore at the end of the block would
    // show as green.
    platform::Gizmos::color(Color{0, 0, 1, 1});
  }
  // Disposed once: leaving the block does not restore again.
  EXPECT_EQ(platform::Gizmos::color(), (Color{0, 0, 1, 1}));
  // The colour is static state outside the fixture, so it is not left blue for whatever runs next.
  platform::Gizmos::color(Color::white);
}

}  // namespace
