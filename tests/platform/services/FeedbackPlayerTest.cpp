/*
 * Tests the feedback player, which runs scale, colour and haptic effects together, and the haptics
 * service behind it. The fixture puts a player with three effects on a button and installs a
 * recorder as the haptic backend. Play starts the effects, the engine's frames carry the timed
 * ones along, and the tests check that scale and colour return to their starting values. The
 * backend is shared static state, so tests that install one reset it at the end.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/services/ColorTarget.h"
#include "platform/services/FeedbackPlayer.h"
#include "platform/services/Haptics.h"

namespace servicestest {

/// A colour that feedback can flash, standing in for a material holder.
class Tint : public platform::Component, public platform::ColorTarget {
  PLATFORM_OBJECT(Tint)
 public:
  platform::Color GetColor() const override { return color; }
  void SetColor(const platform::Color& value) override { color = value; }
  platform::Color color = platform::Color::blue;
};

}  // namespace servicestest

PLATFORM_REGISTER_TYPE(servicestest::Tint, "servicestest::Tint") {
  type.Base<platform::Component>().Field("color", &servicestest::Tint::color);
}

namespace {

using namespace platform;
using servicestest::Tint;

bool SameColor(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f &&
         std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

class FeedbackPlayerTest : public ::testing::Test {
 protected:
  FeedbackPlayerTest() {
    // The members' initializers run before this body, so the recorder and the engine already exist
    // here.
    Haptics::Use(recorder);
    button = SceneObject::Create("Button");
    tint = button->AddComponent<Tint>();
    player = button->AddComponent<FeedbackPlayer>();
    FeedbackEffect punch;
    punch.kind = FeedbackKind::ScalePunch;
    punch.duration = 0.2f;
    punch.punch = Vec3(0.5f);
    FeedbackEffect flash;
    flash.kind = FeedbackKind::ColorFlash;
    flash.duration = 0.2f;
    flash.color = Color::red;
    FeedbackEffect buzz;
    buzz.kind = FeedbackKind::Haptic;
    buzz.preset = HapticPreset::MediumImpact;
    // The tests address these by index: 0 is the punch, 1 the flash, 2 the haptic. None names a
    // target, so they act on the player's own object.
    player->effects = {punch, flash, buzz};
  }
  ~FeedbackPlayerTest() override { Haptics::Use(nullptr); }

  Engine engine;
  std::shared_ptr<HapticRecorder> recorder = std::make_shared<HapticRecorder>();
  SceneObject* button = nullptr;
  Tint* tint = nullptr;
  FeedbackPlayer* player = nullptr;
};

TEST_F(FeedbackPlayerTest, PlayRunsEveryEffectAndSettlesExactlyBack) {
  player->Play();
  EXPECT_TRUE(SameColor(tint->color, Color::red)) << "a flash starts at its colour";
  EXPECT_EQ(recorder->played(), std::vector<HapticPreset>{HapticPreset::MediumImpact});

  // Five frames of 0.02 s are 0.1 s, the middle of the 0.2 s effects, where the punch of 0.5 has
  // the scale well above 1.
  engine.RunFrames(5, 0.02f);
  EXPECT_GT(button->transform()->localScale().x, 1.2f) << "swollen midway";
  EXPECT_TRUE(player->isPlaying());

  // This brings the total to 0.3 s, past the end of both timed effects.
  engine.RunFrames(10, 0.02f);
  EXPECT_TRUE(VecEquals(button->transform()->localScale(), Vec3(1.0f)));
  EXPECT_TRUE(SameColor(tint->color, Color::blue));
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(FeedbackPlayerTest, ReplayOrDisableMidwayRestoresTheTargets) {
  player->Play();
  engine.RunFrames(4, 0.02f);
  // Replayed after 0.08 s, while the button is swollen. If the replay took that scale as its
  // starting point, the button would end up larger than 1.
  player->Play();
  engine.RunFrames(15, 0.02f);
  EXPECT_TRUE(VecEquals(button->transform()->localScale(), Vec3(1.0f))) << "no drift on replay";
  EXPECT_TRUE(SameColor(tint->color, Color::blue));

  player->Play();
  engine.RunFrames(4, 0.02f);
  // No frame runs after this, so the disabling itself has to put scale and colour back.
  player->enabled(false);
  EXPECT_TRUE(VecEquals(button->transform()->localScale(), Vec3(1.0f)));
  EXPECT_TRUE(SameColor(tint->color, Color::blue));
}

TEST_F(FeedbackPlayerTest, CopiesKeepTheirEffectsAimedAtThemselves) {
  // The target is set to the button itself; in the copy it must point to the copy, or playing
  // there would move the original.
  player->effects[0].target = button;
  SceneObject* copy = SceneObject::Instantiate(*button);
  auto* copied = copy->GetComponent<FeedbackPlayer>();
  ASSERT_EQ(copied->effects.size(), 3u);
  EXPECT_EQ(copied->effects[0].target.Get(), copy);
  EXPECT_EQ(copied->effects[1].kind, FeedbackKind::ColorFlash);
  EXPECT_EQ(copied->effects[2].preset, HapticPreset::MediumImpact);
}

TEST_F(FeedbackPlayerTest, AFlashWithoutAColourTargetIsSkippedWithAWarning) {
  SceneObject* plain = SceneObject::Create("Plain");
  // Plain has no component that can take a colour, so the flash is dropped with a warning and the
  // haptic still plays once.
  player->effects[1].target = plain;
  CaptureLog log;
  player->Play();
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Plain has no colour target"));
  EXPECT_EQ(recorder->Count(HapticPreset::MediumImpact), 1u) << "the other effects still play";
}

TEST(Haptics, NonePlaysNothingAndTheDesktopBackendLogsThePattern) {
  auto recorder = std::make_shared<HapticRecorder>();
  Haptics::Use(recorder);
  // None does not reach the backend, so the recorder holds Success alone.
  Haptics::Play(HapticPreset::None);
  Haptics::Play(HapticPreset::Success);
  EXPECT_EQ(recorder->played(), std::vector<HapticPreset>{HapticPreset::Success});

  // Replaces the recorder with the backend that writes the preset's name to the log.
  Haptics::Use(std::make_shared<LogHapticBackend>());
  CaptureLog log;
  Haptics::Play(HapticPreset::HeavyImpact);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "Haptic: HeavyImpact"));
  Haptics::Use(nullptr);
}

}  // namespace
