// What a cut shows and sounds like on the shipped main scene, headless: coins flying to
// the HUD counter, which changes only as they land, the "+$N" label, the burst in the
// kind's colour, the cut sound rising with quick cuts, the mute button kept across runs,
// and the first field's tutorial hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/helpers/MoneyFlowController.h"
#include "game/gameplay/PlayFeedback.h"
#include "game/ui/UIRankButton.h"
#include "game/ui/UISoundToggle.h"
#include "game/ui/UITutorialHand.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/services/Audio.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/e2e/MainSceneFixture.h"

namespace game_e2e {
namespace {

// Every test boots the shipped main scene, acts through the game's own entry points (a cut, a
// press, a walk, a purchase) and then reads back what a player would see or hear. Sounds are
// checked through a recorder that the audio service fills in place of a device, so clip names and
// pitches stand in for what is audible. The coin test also samples the scene once per frame,
// because the order of payment, landing and counter change is what it proves. Preferences carry
// over between two boots within one test, and that is how the mute and tutorial tests check the
// next run.
class PlayFeedbackTest : public MainSceneTest {
 protected:
  PlayFeedbackTest() { platform::Audio::Use(sounds); }
  // The audio service and its mute flag are static and outlive the fixture. Both are put back
  // here, or a test that ends muted would silence the one after it.
  ~PlayFeedbackTest() override {
    platform::Audio::Use(nullptr);
    platform::Audio::Muted(false);
  }
  // Takes the first peg in field order that the current chain strength can cut and that still has
  // its head; nullptr when there is none.
  static Game::Peg* FirstUnlocked() {
    for (Game::Peg* peg : Pegs()) {
      if (peg->IsChainStrengthEnough() && !peg->IsBroken()) return peg;
    }
    return nullptr;
  }
  /// The HUD counter (a pickup is named "Money" too).
  static UI::MoneyText* CounterText() {
    return platform::FindObjectOfType<Game::PlayFeedback>()->moneyText.Get();
  }
  static std::string Counter() { return CounterText()->GetComponent<platform::Text>()->text; }
  // Keeps the order of the requests, so front() is the first sound since the recorder was made and
  // a count tells how often a clip was asked for.
  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const auto& request : sounds->played()) clips.push_back(request.clip);
    return clips;
  }

  std::shared_ptr<platform::AudioRecorder> sounds = std::make_shared<platform::AudioRecorder>();
};

TEST_F(PlayFeedbackTest, TheCoinsOfACutLandOnTheCounterWhichChangesOnlyThen) {
  Boot();
  auto* flow = Helpers::MoneyFlowController::Instance();
  ASSERT_NE(flow, nullptr);
  // The coins are particles of the system on the flow controller's own object, so their positions
  // can be read while they fly.
  auto* coins = flow->sceneObject()->GetComponent<platform::ParticleSystem>();
  const platform::Rect counter =
      CounterText()->GetComponent<platform::RectTransform>()->screenRect();
  const std::string before = Counter();
  const float moneyBefore = Managers::CoreManager::Instance()->GameMoney();

  Game::Peg* peg = FirstUnlocked();
  ASSERT_NE(peg, nullptr);
  // Read while the head is still on the stem, for comparison with the burst at the end.
  const float headColor = peg->HeadColor().r;
  const float value = peg->data->moneyValue * Game::UpgradeManager::Instance()->Income();
  peg->CutHead();
  const float cutTime = platform::Time::time();
  const platform::SceneObject* label = platform::SceneObject::Find("Cash Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<platform::Text>()->text, "+$" + UI::MoneyText::Format(value, 0));

  // Follow the coins frame by frame: where each was last seen before it landed, and when
  // the counter first changed.
  std::vector<platform::Vec3> lastSeen;
  std::vector<platform::Vec3> landed;
  // -1 means not seen yet. The first frame that meets the condition stores its time and later
  // frames leave it alone.
  float creditTime = -1;
  float counterChange = -1;
  int landings = 0;
  flow->moneyDestroyed.Add([&] { ++landings; });
  // Ends at the third landing. The frame limit only stops a run in which coins never land, which
  // the assertion on landings then reports.
  for (int frame = 0; frame < 150 && landings < 3; ++frame) {
    // The snapshot must come before the frame runs, since a coin that lands during the frame is no
    // longer among the particles afterwards.
    std::vector<platform::Particle> live(static_cast<std::size_t>(coins->particleCount()));
    coins->GetParticles(live);
    const int landedBefore = landings;
    Seconds(kFrame);
    if (landings > landedBefore) {
      // The coins that went this frame were the ones nearest the end of their lives.
      std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
        return a.remainingLifetime < b.remainingLifetime;
      });
      // If landings goes from 0 to 2 in one frame, the two particles with the least life left,
      // live[0] and live[1], are the ones that landed.
      for (int i = 0; i < landings - landedBefore; ++i) landed.push_back(live[i].position);
    }
    if (creditTime < 0 && Managers::CoreManager::Instance()->GameMoney() > moneyBefore) {
      creditTime = platform::Time::time();
    }
    if (counterChange < 0 && Counter() != before) counterChange = platform::Time::time();
  }
  ASSERT_EQ(landings, 3);
  ASSERT_GT(creditTime, 0) << "the peg pays when its pickup lands";
  // Strictly later: a counter that changed in the very frame of the payment would give equal times
  // and fail.
  EXPECT_GT(counterChange, creditTime) << "credited money waits for the coins";
  // The pay itself comes about a second after the cut, so 1.2 s leaves room for part of the coins'
  // flight as well.
  EXPECT_GT(counterChange - cutTime, 1.2f);
  const platform::Camera* camera = platform::Camera::main();
  for (const platform::Vec3& coin : landed) {
    // Coins live in world space and the counter in screen space, so each coin is projected before
    // the two are compared.
    const platform::Vec3 screen = camera->WorldToScreenPoint(coin);
    EXPECT_NEAR(screen.x, counter.x + counter.width / 2, counter.width / 2);
    // The tolerance is a whole height from the centre: for a counter at y 100 and 40 high, a coin
    // may land from 80 to 160.
    EXPECT_NEAR(screen.y, counter.y + counter.height / 2, counter.height);
  }
  EXPECT_EQ(Counter(),
            "$ " + UI::MoneyText::Format(Managers::CoreManager::Instance()->GameMoney(), 0));

  // The burst took the head's colour.
  auto* burst = platform::SceneObject::Find("Sparks")->GetComponent<platform::ParticleSystem>();
  EXPECT_FLOAT_EQ(burst->startColor.r, headColor);
  const std::vector<std::string> clips = Clips();
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.front(), "cut");
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "coin"), 3)
      << "coins landing 0.05 s or more apart each ring";
}

TEST_F(PlayFeedbackTest, QuickCutsRiseInPitchAndASlowOneStartsAgain) {
  Boot();
  std::vector<Game::Peg*> pegs;
  for (Game::Peg* peg : Pegs()) {
    // Three different pegs are needed, because a peg that has just been cut ignores further cuts
    // until its head is back.
    if (peg->IsChainStrengthEnough() && !peg->IsBroken()) pegs.push_back(peg);
  }
  ASSERT_GE(pegs.size(), 3u);
  pegs[0]->CutHead();
  // A gap of 0.3 s still counts as quick and lifts the pitch by 0.04 to 1.04; the 1.0 s gap after
  // the second cut breaks the run, so the third is back at 1.0.
  Seconds(0.3f);
  pegs[1]->CutHead();
  Seconds(1.0f);
  pegs[2]->CutHead();
  std::vector<float> pitches;
  for (const auto& request : sounds->played()) {
    // Coins may ring during the waits too, so only the cut requests are kept.
    if (request.clip == "cut") pitches.push_back(request.pitch);
  }
  ASSERT_EQ(pitches.size(), 3u);
  EXPECT_FLOAT_EQ(pitches[0], 1.0f);
  EXPECT_FLOAT_EQ(pitches[1], 1.04f);
  EXPECT_FLOAT_EQ(pitches[2], 1.0f);
}

TEST_F(PlayFeedbackTest, TheMuteButtonSilencesAndTheNextRunStaysMuted) {
  Boot();
  auto* toggle = platform::FindObjectOfType<UI::UISoundToggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->label->text, "Sound on");
  toggle->button->Press();
  EXPECT_TRUE(platform::Audio::Muted());
  EXPECT_EQ(toggle->label->text, "Muted");
  EXPECT_EQ(platform::Prefs::GetInt(UI::UISoundToggle::kMutedKey, 0), 1);
  FirstUnlocked()->CutHead();
  // The recorder stays empty although a cut normally asks for its clip at once, so muting stops
  // the request before it gets there.
  EXPECT_TRUE(sounds->played().empty());

  // Clears the live flag by hand. Otherwise the check after the second boot would pass on the
  // leftover flag and prove nothing about the stored preference.
  platform::Audio::Muted(false);
  Boot();
  EXPECT_TRUE(platform::Audio::Muted()) << "the preference is applied at start";
  EXPECT_EQ(platform::FindObjectOfType<UI::UISoundToggle>()->label->text, "Muted");
}

// The first field shows the hand sliding along the drag until the first drag, which ends
// it for this run and the next.
TEST_F(PlayFeedbackTest, TheTutorialHandShowsTheDragUntilTheFirstDragAndNeverAgain) {
  Boot();
  auto* hint = platform::FindObjectOfType<UI::UITutorialHand>();
  ASSERT_NE(hint, nullptr);
  platform::RectTransform* hand = hint->hand.Get();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hint->panel->IsActive()) << "the first field has a tutorial";
  const platform::Vec2 before = hand->anchoredPosition();
  Seconds(0.4f);
  EXPECT_GT(platform::Distance(hand->anchoredPosition(), before), 50.0f) << "it slides";
  EXPECT_TRUE(hand->GetComponent<platform::Image>()->enabled());

  // Half a second of walking is the first drag as far as the hand is concerned.
  Walk(platform::Vec2(0, 1), 0.5f);
  EXPECT_TRUE(hint->done());
  EXPECT_FALSE(hint->panel->IsActive());
  EXPECT_FALSE(hand->GetComponent<platform::Image>()->enabled());
  EXPECT_EQ(platform::Prefs::GetInt(UI::UITutorialHand::kDoneKey, 0), 1);

  Boot();
  // Looked up again, because the earlier pointer belongs to the scene of the previous boot.
  hint = platform::FindObjectOfType<UI::UITutorialHand>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->done());
  EXPECT_FALSE(hint->hand->GetComponent<platform::Image>()->enabled()) << "never again";
}

TEST_F(PlayFeedbackTest, APurchaseAnUnlockAndAWinPlayTheirClips) {
  Boot();
  Managers::CoreManager::Instance()->EarnMoney(1000);
  UI::UIRankButton* strength = nullptr;
  // The argument takes in inactive buttons as well; the upgrade panel is hidden until the player
  // stands on its pad.
  for (auto* button : platform::FindObjectsOfType<UI::UIRankButton>(true)) {
    // The button is recognised by the rank it is bound to, not by its name or place in the panel.
    if (button->BoundRank() == Game::UpgradeManager::Instance()->chainStrength.Get()) {
      strength = button;
    }
  }
  ASSERT_NE(strength, nullptr);
  // One click causes two sounds: the purchase itself, and the unlock of the kind that the new
  // chain strength opens.
  strength->OnClick();
  Managers::CoreManager::Instance()->WinGame();
  const std::vector<std::string> clips = Clips();
  for (const char* clip : {"purchase", "unlock", "win"}) {
    // Exactly one of each, however many pegs the purchase unlocks.
    EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 1) << clip;
  }
}

}  // namespace
}  // namespace game_e2e
