// The statistics overlay (the remote switch, the label it lays out, the sources it
// collects once and the text it builds) and the debug panel's level field and buttons.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/AdaptivePerformance.h"
#include "framework/core/CoreManager.h"
#include "framework/core/DebugPanelController.h"
#include "framework/core/IStats.h"
#include "framework/core/KeptStatsText.h"
#include "framework/core/RemoteConfig.h"
#include "framework/core/StatsManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Find.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace framework_test {

/// A statistics source that answers `reply` and counts how often it was asked.
class StatsSource final : public platform::Component, public Core::Interfaces::IStats {
  PLATFORM_OBJECT(StatsSource)
 public:
  // No value means the source has nothing to say, while an empty string is a real answer; the
  // overlay treats the two differently.
  std::optional<std::string> reply;
  int asked = 0;

  // Counts the call before looking at `reply`, so a source that stays silent still shows that it
  // was asked.
  std::optional<std::string_view> GetStats() override {
    ++asked;
    if (!reply) return std::nullopt;
    // The returned view points into `reply` itself, so it holds only until a test assigns a new
    // reply or the source is destroyed.
    return *reply;
  }
};

}  // namespace framework_test

// Registration stands at global scope, which is why the namespace is closed before it and opened
// again after it.
PLATFORM_REGISTER_TYPE(framework_test::StatsSource, "framework_test::StatsSource") {
  type.Base<platform::Component>();
}

namespace framework_test {
namespace {

using Managers::ActionManager;
using Managers::CoreManager;
using Managers::DebugPanelController;
using Managers::StatsManager;
using platform::LogLevel;
using platform::Prefs;
using platform::Vec2;

// Follows each text, the last one included, so a single source "text" gives "text" plus one
// separator rather than a bare "text".
const std::string kSeparator = "\n---------------------------------\n";

// Tests build a scene with `Source` and `Overlay` and then count frames: the first starts the
// overlay, the second collects the sources and the third builds the first text. Whatever must be
// collected has to exist before the second frame ends.
class StatsTest : public FrameworkTest {
 protected:
  // Each source sits on an object of its own, so a test can hide or destroy one without touching
  // the others.
  StatsSource* Source(const char* name, std::optional<std::string> reply) {
    StatsSource* source = Make<StatsSource>(name);
    source->reply = std::move(reply);
    return source;
  }
  /// An overlay on a canvas child; `withLabel` gives it an authored label first.
  StatsManager* Overlay(bool withLabel = false) {
    platform::SceneObject* canvas = platform::SceneObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    platform::SceneObject* holder = platform::SceneObject::Create("Stats");
    holder->transform()->SetParent(canvas->transform(), false);
    if (withLabel) {
      holder->AddComponent<platform::RectTransform>();
      holder->AddComponent<platform::Text>()->text = "authored";
    }
    // Added last, when the parent canvas and any authored label are in place, so the overlay finds
    // them as soon as it starts.
    return holder->AddComponent<StatsManager>();
  }
  /// The remote settings component after its fetch of `document` completed.
  void MakeRemote(const nlohmann::json& document) {
    // The document is put in place before the component exists, one frame lets the component
    // start, and only then is the fetch awaited. A test that needs the remote switch calls this
    // before `Overlay`, so the setting is known when the overlay starts.
    UseRemoteDocument(document);
    Make<RemoteConfig>("Remote");
    Frames(1);
    AwaitFetch();
  }
};

// Follows the overlay through its first three frames and pins the order of the joined texts, which
// is the order in which the sources were made here.
TEST_F(StatsTest, CollectsOneFrameAfterStartAndJoinsTextsWithSeparators) {
  Source("A", "alpha");
  Source("Silent", std::nullopt);
  Source("Empty", "");
  Source("B", "beta\nsecond line");
  StatsManager* overlay = Overlay();

  Frames(1);  // start: the routine waits a frame
  Frames(1);  // the routine resumes after this frame's updates and collects
  // Collection came after this frame's updates, so no update has yet had sources to read and the
  // text is still empty.
  EXPECT_EQ(overlay->LastText(), "");
  Frames(1);
  // A source with nothing to say adds no separator; an empty text still counts.
  const std::string expected = "alpha" + kSeparator + kSeparator + "beta\nsecond line" + kSeparator;
  EXPECT_EQ(overlay->LastText(), expected);
  auto* label = overlay->GetComponent<platform::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, expected);
}

// Tells apart what is settled once, the list of sources, from what is read anew each frame, their
// texts.
TEST_F(StatsTest, SourcesAreFixedAtCollectionAndReadEveryFrame) {
  StatsSource* kept = Source("Kept", "kept");
  StatsSource* dropped = Source("Dropped", "dropped");
  StatsSource* hidden = Source("Hidden", "hidden");
  // An inactive object is not found at collection, unlike the merely disabled component below,
  // whose text does appear in the result.
  hidden->sceneObject()->SetActive(false);
  StatsSource* disabled = Source("Disabled", "disabled");
  disabled->enabled(false);
  StatsManager* overlay = Overlay();
  // Stops right after collection: the list is fixed now, but no source has been asked yet.
  Frames(2);

  // Later sources, and objects activated later, are never added; the text is rebuilt.
  Source("Late", "late");
  hidden->sceneObject()->SetActive(true);
  kept->reply = "kept 2";
  Frames(1);
  EXPECT_EQ(overlay->LastText(),
            "kept 2" + kSeparator + "dropped" + kSeparator + "disabled" + kSeparator);
  // Never asked at all, so the source is missing from the list and not just left out of the text.
  EXPECT_EQ(hidden->asked, 0);

  // The list still holds an entry for this source when its object goes; the overlay has to pass
  // over it without leaving a stray separator.
  platform::Object::Destroy(dropped->sceneObject());
  Frames(2);
  EXPECT_EQ(overlay->LastText(), "kept 2" + kSeparator + "disabled" + kSeparator);
  // One question per frame since collection: one in the frame before the destruction and two after
  // it. The start and collection frames ask nothing.
  EXPECT_EQ(kept->asked, 3);
}

// With no authored label the overlay adds its own, and needs a RectTransform beside it to place
// it. Two frames are enough, as the label does not wait for the first text.
TEST_F(StatsTest, AddsAndLaysOutALabelWhenThereIsNone) {
  StatsManager* overlay = Overlay();
  Frames(2);
  auto* label = overlay->GetComponent<platform::Text>();
  auto* rect = overlay->GetComponent<platform::RectTransform>();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(label->alignment, platform::TextAnchor::LowerRight);
  EXPECT_EQ(label->font, "");  // the built-in UI font
  EXPECT_EQ(label->fontSize, 9);
  EXPECT_FALSE(label->raycastTarget);
  // The anchors span the whole parent, so the margin checked below comes from the offsets alone
  // and follows the size of the screen.
  EXPECT_EQ(rect->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(rect->anchorMax(), Vec2(1, 1));
  // A margin of 10 on every side of the screen.
  const platform::Rect screen = platform::Canvas::ScreenRect();
  const platform::Rect area = rect->screenRect();
  EXPECT_FLOAT_EQ(area.xMin(), screen.xMin() + 10);
  EXPECT_FLOAT_EQ(area.yMin(), screen.yMin() + 10);
  EXPECT_FLOAT_EQ(area.xMax(), screen.xMax() - 10);
  EXPECT_FLOAT_EQ(area.yMax(), screen.yMax() - 10);
}

// Guards against a second label being added and against the layout of a made label being applied
// to an authored one.
TEST_F(StatsTest, AnAuthoredLabelIsUsedAsItIs) {
  StatsManager* overlay = Overlay(true);
  Frames(2);
  std::vector<platform::Text*> labels;
  overlay->sceneObject()->GetComponents<platform::Text>(labels);
  ASSERT_EQ(labels.size(), 1u);
  // `Overlay` sets nothing but the text, so 14 is the size the label came with; a label the
  // overlay makes itself gets 9.
  EXPECT_EQ(labels[0]->fontSize, 14);
  // The authored words stay until the first text is built in the third frame. With no sources that
  // text is empty, and it replaces them just the same.
  EXPECT_EQ(labels[0]->text, "authored");
  Frames(1);
  EXPECT_EQ(labels[0]->text, "");
}

// `alive` tells whether the overlay's object survives, `shown` whether its label is enabled. The
// two are separate because a hidden overlay keeps running.
TEST_F(StatsTest, TheRemoteSwitchDecidesWhetherTheOverlayLivesAndShows) {
  struct Case {
    const char* name;
    nlohmann::json document;
    bool alive;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"switched off", {{"isStatsEnabled", false}}, false, false},
      {"switched on", {{"isStatsEnabled", true}}, true, true},
      // The shipped default: hidden, and nothing to warn about.
      {"key absent", nlohmann::json::object(), true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The old engine has to go before the next one is built. Assigning alone would construct the
    // new engine while the old one still lives.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    MakeRemote(test.document);
    StatsSource* source = Source("Source", "text");
    StatsManager* overlay = Overlay(true);
    // References are taken instead of plain pointers because the switched-off case destroys the
    // object; a reference then tests false, where a pointer would dangle.
    const platform::Ref<platform::SceneObject> holder = overlay->sceneObject();
    const platform::Ref<platform::Text> label = overlay->GetComponent<platform::Text>();
    Frames(3);
    EXPECT_EQ(static_cast<bool>(holder), test.alive);
    // With the switch off the overlay is gone before it asks any source, so the count stays at 0.
    EXPECT_EQ(source->asked > 0, test.alive);
    if (test.alive) {
      // Holds for the absent key too: the text is built and written even while the label is
      // disabled, so it is current the moment the label is shown.
      EXPECT_EQ(label->text, "text" + kSeparator);
      EXPECT_EQ(label->enabled(), test.shown);
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Starts from an empty document, which leaves the overlay hidden, so the first press shows it and
// the second hides it.
TEST_F(StatsTest, TheToggleKeyShowsAndHidesTheOverlay) {
  MakeRemote(nlohmann::json::object());
  Source("Source", "text");
  StatsManager* overlay = Overlay();
  // The fetch took frames of no duration: the script's clock starts at 0.
  platform::ScriptedInput script;
  // Each press is released before the next, so the script holds two separate key presses and not
  // one long one.
  script.KeyDown(0.2, platform::KeyCode::F3).KeyUp(0.25, platform::KeyCode::F3);
  script.KeyDown(0.4, platform::KeyCode::F3).KeyUp(0.45, platform::KeyCode::F3);
  platform::InputSystem::Get().SetSource(
      std::make_unique<platform::ScriptedInput>(std::move(script)));
  // Three frames of 1/60 s reach 0.05 s, well before the first press at 0.2 s, and are enough for
  // the overlay to start, collect and build.
  Frames(3);
  auto* label = overlay->GetComponent<platform::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->enabled());
  // 3 + 15 = 18 frames at 1/60 s make 0.3 s, between the first press at 0.2 s and the second at
  // 0.4 s.
  Frames(15);  // to 0.3 s
  EXPECT_TRUE(overlay->IsShown());
  EXPECT_TRUE(label->enabled());
  EXPECT_EQ(label->text, "text" + kSeparator);
  // 30 frames in all, past the second press at 0.4 s.
  Frames(12);  // to 0.5 s
  EXPECT_FALSE(label->enabled());
}

// No RemoteConfig is made here. That differs from a document without the key: there is no switch
// to consult, and its absence is not reported as a warning.
TEST_F(StatsTest, WithoutRemoteSettingsTheOverlayRuns) {
  Source("Source", "text");
  StatsManager* overlay = Overlay();
  Frames(3);
  EXPECT_EQ(overlay->LastText(), "text" + kSeparator);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(StatsTest, TheMainSceneShowsTheFrameworkStatistics) {
  // The sources come from the scene itself, so this also checks that they are there to be
  // collected.
  ASSERT_NE(platform::SceneManager::LoadScene("scenes/Main.json"), nullptr);
  Frames(3);
  auto* overlay = platform::FindObjectOfType<StatsManager>();
  ASSERT_NE(overlay, nullptr);
  const std::string text = overlay->LastText();
  // Only the fixed words are looked for, since the value after them is not something the test
  // controls.
  EXPECT_NE(text.find("Game Started: "), std::string::npos) << text;
  // Including the separator proves that the frame rate line ends its source's text.
  EXPECT_NE(text.find("Performance Tier: High\nLocked FPS: 60" + kSeparator), std::string::npos)
      << text;
  EXPECT_EQ(overlay->GetComponent<platform::Text>()->text, text);
}

// A source formats again only when a shown figure changed: every value that shares a key
// must print alike, near each rounding edge of one decimal as well as at the odd values.
TEST(KeptStatsTextTest, ValuesSharingATenthsKeyPrintAlike) {
  // Maps each key to the text of the first value that produced it.
  std::map<std::array<std::uint32_t, 2>, std::string> shown;
  auto check = [&](float value) {
    const std::string text = fmt::format("{:.1f}", value);
    // `try_emplace` leaves an existing entry alone, so each later value is compared with the first
    // text stored under its key.
    const auto [entry, fresh] = shown.try_emplace(Core::ShownTenths(value), text);
    EXPECT_EQ(entry->second, text) << "value " << value;
  };
  // Steps of 1/20 from -10 to 1000. Odd counts such as 1/20 = 0.05 lie halfway between two tenths,
  // where rounding changes direction; even counts are the tenths themselves.
  for (int twentieths = -200; twentieths <= 20000; ++twentieths) {
    const float edge = static_cast<float>(twentieths) / 20.0f;
    float below = edge;
    float above = edge;
    // The first pass checks the edge itself, the next two the nearest and second nearest floats on
    // either side.
    for (int step = 0; step < 3; ++step) {
      check(below);
      check(above);
      below = std::nextafter(below, -INFINITY);
      above = std::nextafter(above, INFINITY);
    }
  }
  // Gathers what a scaled integer key can get wrong: exact binary ties such as 0.25, negative
  // zero, which prints with its sign, tiny values that round to zero, 3e9, whose tenths exceed 32
  // bits, and values that are not finite.
  for (float odd :
       {0.0f, -0.0f, 0.25f, 0.75f, -0.25f, 1e-30f, -1e-30f, 3e9f, -3e9f, INFINITY, NAN}) {
    check(odd);
  }
}

// Changes one input at a time: a repeated call must reuse the text, while a new figure or new
// words must each format once.
TEST(KeptStatsTextTest, FormatsAgainOnlyWhenAFigureOrTheWordsChange) {
  Core::KeptStatsText<2> kept;
  int made = 0;
  auto text = [&](std::uint32_t a, std::uint32_t b, std::string_view words) {
    // The callback appends to `out`, so the exact results below also show that no earlier text is
    // left in it.
    return kept.For({a, b}, words, [&](std::string& out) {
      ++made;
      out += std::string(words) + std::to_string(a) + "/" + std::to_string(b);
    });
  };
  EXPECT_EQ(text(1, 2, "v1 "), "v1 1/2");
  EXPECT_EQ(text(1, 2, "v1 "), "v1 1/2");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(text(1, 3, "v1 "), "v1 1/3");
  EXPECT_EQ(text(1, 3, "v2 "), "v2 1/3");
  EXPECT_EQ(text(1, 2, "v2 "), "v2 1/2");
  // Five calls, four formats: only the second call repeated both the figures and the words of the
  // one before.
  EXPECT_EQ(made, 4);
}

// Records the hub's events as strings in order, each with the state of the store where it matters.
// A test plants the key "marker" and reads from the strings whether the wipe came before or after
// an event.
class DebugPanelTest : public FrameworkTest {
 protected:
  // `hub` has an initializer of its own, so it already exists when this body adds the listeners.
  // They are in place before any panel or core manager is made.
  DebugPanelTest() {
    Make<platform::TouchInput>("Touch");
    hub->OnGameWin.Add([this] { events.push_back("win"); });
    hub->OnGameEnded.Add([this] {
      // The store is wiped only after the game has ended.
      events.push_back(Prefs::HasKey("marker") ? "ended, store kept" : "ended, store wiped");
    });
    hub->OnLevelChanged.Add([this](int level) {
      events.push_back("level " + std::to_string(level) +
                       (Prefs::HasKey("marker") ? ", store kept" : ", store wiped"));
    });
  }
  /// An idle core manager and the panel, one frame after both started.
  void StartPanel(bool withCore = true) {
    if (withCore) {
      platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
      // The object stays inactive while the component is added, so `autoStart` is off before the
      // manager comes to life and no game begins by itself.
      coreHolder->SetActive(false);
      core = coreHolder->AddComponent<CoreManager>();
      core->autoStart = false;
      coreHolder->SetActive(true);
    }
    label = Make<platform::Text>("Label");
    platform::SceneObject* holder = platform::SceneObject::Create("Debug Panel");
    // Kept inactive for the same reason: the panel must have its label before it starts, because
    // that is when it writes the stored level.
    holder->SetActive(false);
    panel = holder->AddComponent<DebugPanelController>();
    panel->debugLevelLabel = label;
    holder->SetActive(true);
    // The frame in which the panel starts and fills the label.
    Frames(1);
  }

  // Initialized before the constructor body runs, which depends on it.
  ActionManager* hub = Make<ActionManager>("Hub");
  CoreManager* core = nullptr;
  DebugPanelController* panel = nullptr;
  platform::Text* label = nullptr;
  std::vector<std::string> events;
};

TEST_F(DebugPanelTest, ShowsTheStoredLevelAndStepsWithoutALowerBound) {
  // Stored ahead of `StartPanel`, since the level is taken up when the core manager and the panel
  // start.
  Prefs::SetInt("game_level", 7);
  StartPanel();
  EXPECT_EQ(label->text, "7");
  // 7 - 8 = -1: the field passes through zero, and the two increments that follow bring it to 1.
  for (int i = 0; i < 8; ++i) panel->DecreaseDebugLevelField();
  EXPECT_EQ(label->text, "-1");
  panel->IncreaseDebugLevelField();
  panel->IncreaseDebugLevelField();
  EXPECT_EQ(label->text, "1");
  // Stepping alone changes nothing stored.
  EXPECT_EQ(core->Level(), 7);
  EXPECT_TRUE(events.empty());
}

// Each text goes through all three buttons. Blanks around a number and a single leading sign are
// accepted; anything else, or a value too large for an int, leaves both the label and the game as
// they were.
TEST_F(DebugPanelTest, ReadsOnlyWholeDecimalNumbers) {
  StartPanel();
  struct Case {
    const char* text;
    std::optional<int> number;
  };
  const std::vector<Case> cases = {
      {"12", 12},
      {" 12 ", 12},
      {"+3", 3},
      {"-2", -2},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {"1.5", std::nullopt},
      {"7a", std::nullopt},
      {"+", std::nullopt},
      {"+-4", std::nullopt},
      {"1e3", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string("label \"") + test.text + "\"");
    label->text = test.text;
    panel->IncreaseDebugLevelField();
    // An accepted number is written back in plain form, so " 12 " becomes "13" without its blanks.
    // A rejected text stays exactly as typed.
    EXPECT_EQ(label->text, test.number ? std::to_string(*test.number + 1) : test.text);
    // The previous button may have rewritten the label, so each one gets the original text again.
    label->text = test.text;
    panel->DecreaseDebugLevelField();
    EXPECT_EQ(label->text, test.number ? std::to_string(*test.number - 1) : test.text);
    label->text = test.text;
    // Drops what the previous case recorded, as the checks below count the events of this press
    // alone.
    events.clear();
    panel->GoDebugLevelField();
    if (test.number) {
      EXPECT_EQ(core->Level(), *test.number);
      // The level change is the only event. No game is running, so there is nothing to win first.
      EXPECT_EQ(events.size(), 1u);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
}

// One step past either limit would overflow a signed int, which is undefined, so the label must
// keep its value.
TEST_F(DebugPanelTest, StepsStopAtTheEndsOfTheIntRange) {
  StartPanel();
  label->text = "2147483647";
  panel->IncreaseDebugLevelField();
  EXPECT_EQ(label->text, "2147483647");
  label->text = "-2147483648";
  panel->DecreaseDebugLevelField();
  EXPECT_EQ(label->text, "-2147483648");
}

TEST_F(DebugPanelTest, GoDuringGameplayWinsFirst) {
  StartPanel();
  // Planted after the start so that the recorded events show whether Go leaves the store alone.
  Prefs::SetInt("marker", 1);
  core->StartGame();
  label->text = "4";
  panel->GoDebugLevelField();
  EXPECT_EQ(events, (std::vector<std::string>{"win", "ended, store kept", "level 4, store kept"}));
  EXPECT_FALSE(core->IsGameStarted());
  // The level from the label is set after the win has run its course, so it is the one that
  // remains.
  EXPECT_EQ(core->Level(), 4);
}

TEST_F(DebugPanelTest, ResetDuringGameplayWinsThenWipesThenSetsLevelZero) {
  Prefs::SetInt("game_level", 5);
  StartPanel();
  Prefs::SetInt("marker", 1);
  Prefs::SetFloat("main_money", 30);
  core->StartGame();
  // Reset does not read the label: the 9 is overwritten by 0.
  label->text = "9";
  panel->ResetGameData();
  // The wipe falls between the end of the game and the level change, so nothing the win stores
  // outlives it, and listeners to the new level see a store already cleared.
  EXPECT_EQ(events, (std::vector<std::string>{"win", "ended, store kept", "level 0, store wiped"}));
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(core->Level(), 0);
  EXPECT_FALSE(Prefs::HasKey("main_money"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Save data cleared!"));

  // Outside gameplay there is no win.
  events.clear();
  // The first reset removed the marker. Without a new one "store wiped" would be recorded even if
  // the second reset cleared nothing.
  Prefs::SetInt("marker", 1);
  panel->ResetGameData();
  EXPECT_EQ(events, std::vector<std::string>{"level 0, store wiped"});
}

// The label buttons need only the label, while Go and Reset need the core manager and do nothing
// without it.
TEST_F(DebugPanelTest, WithoutACoreManagerOnlyTheLabelSteps) {
  Prefs::SetInt("game_level", 3);
  StartPanel(false);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no instance of CoreManager in the scene"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no instance of LevelManager in the scene"));
  EXPECT_EQ(label->text, "");
  // Set by hand, because the panel left the label empty and an empty text is not stepped.
  label->text = "2";
  panel->IncreaseDebugLevelField();
  EXPECT_EQ(label->text, "3");
  panel->GoDebugLevelField();
  panel->ResetGameData();
  EXPECT_TRUE(events.empty());
  // Reset left the store as it was, so a missing core manager also prevents the wipe.
  EXPECT_EQ(Prefs::GetInt("game_level", 0), 3);
}

}  // namespace
}  // namespace framework_test
