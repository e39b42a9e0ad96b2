// HUD texts: the text controller and its errors, the level text, the money text's
// formats and refresh rules, the countdown, and the loading overlay's fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/CountDownUI.h"
#include "framework/ui/LevelText.h"
#include "framework/ui/LoadingScreen.h"
#include "framework/ui/MoneyText.h"
#include "framework/ui/TextController.h"
#include "framework/ui/UIManager.h"
#include "platform/ui/Graphic.h"
#include "tests/framework/ui/UiFixture.h"

namespace ui_test {
namespace {

using platform::LogLevel;

// Sets up text components next to a Text display and compares the string they leave there. Changes
// made through the hub or the managers show up within the same call, but components that write
// their first text at start-up need a frame before that. Countdown and fades are driven by the
// frame times the tests pass, so their expected values follow from counting frames. The
// MoneyFormat tests need no scene and call the formatter and the record reader directly.
class HudTextTest : public UiTest {
 protected:
  /// A scene object with a text display and a T on it.
  template <class T>
  T* TextComponent(platform::Text*& display, const char* name = "Text") {
    // The display is made first, so T already finds it on its object when it is added.
    display = Make<platform::Text>(name);
    return display->sceneObject()->AddComponent<T>();
  }
};

TEST_F(HudTextTest, ControllerFramesTheTextAndReportsAMissingDisplay) {
  platform::Text* display = nullptr;
  auto* controller = TextComponent<Core::UI::TextController>(display);
  controller->prefix = "<";
  controller->suffix = ">";
  controller->UpdateText("x");
  EXPECT_EQ(display->text, "<x>");

  auto* bare = Make<Core::UI::TextController>("Bare");
  // One call on an object without a display is enough for both messages; no frame is run.
  bare->UpdateText("x");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "There is no text component attached to this object"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "There are no any text component on this object!"));
}

TEST_F(HudTextTest, LevelTextShowsTheLevelOneBased) {
  platform::Text* display = nullptr;
  auto* level = TextComponent<UI::LevelText>(display);
  level->prefix = "Level ";
  level->suffix = "!";
  Frames(1);
  EXPECT_EQ(display->text, "Level 1!");
  hub->OnLevelChanged.Raise(4);
  EXPECT_EQ(display->text, "Level 5!");

  // Only the component is destroyed and the display stays, so an unchanged "Level 5!" shows that
  // the hub no longer reaches it.
  platform::Object::DestroyImmediate(level);
  hub->OnLevelChanged.Raise(7);
  EXPECT_EQ(display->text, "Level 5!");
}

TEST(MoneyFormat, RoundsHalvesAwayFromZeroWithoutSeparators) {
  struct Case {
    float money;
    int decimals;
    const char* text;
  };
  // 12.5, 2.5 and 0.125 are exact in binary and so are true ties; rounding to even would give 12,
  // 2 and 0.12. The other edge cases are -0.4, which must not become "-0", and -1 decimals, which
  // count as 0.
  const Case cases[] = {
      {12.6f, 0, "13"},       {12.5f, 0, "13"},    {-12.5f, 0, "-13"}, {2.5f, 0, "3"},
      {5, 2, "5.00"},         {0.125f, 2, "0.13"}, {-0.4f, 0, "0"},    {1234567, 0, "1234567"},
      {3.14159f, 3, "3.142"}, {7, -1, "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UI::MoneyText::Format(c.money, c.decimals), c.text)
        << c.money << " with " << c.decimals;
  }
}

TEST(MoneyFormat, AFileCannotAskForMoreDecimalsThanATextCanHold) {
  UI::MoneyText text;
  platform::reflect::RecordReadContext context;
  // The read as a whole fails and the field keeps its 0, so the oversized number never gets as far
  // as Format.
  EXPECT_FALSE(platform::reflect::ReadRecord(UI::MoneyText::StaticType(),
                                             static_cast<platform::Object*>(&text),
                                             {{"numberOfDecimals", 2147483647}}, context, ""));
  EXPECT_EQ(context.error(), "/numberOfDecimals: expected a value from 0 to 100, found 2147483647");
  EXPECT_EQ(text.numberOfDecimals, 0);
}

TEST_F(HudTextTest, MoneyTextsFollowTheirMoney) {
  // The first text keeps its default type, which follows the game money.
  platform::Text *gameDisplay, *totalDisplay, *levelDisplay, *customDisplay;
  TextComponent<UI::MoneyText>(gameDisplay);
  auto* total = TextComponent<UI::MoneyText>(totalDisplay);
  total->type = UI::MoneyText::Types::TotalMoney;
  auto* level = TextComponent<UI::MoneyText>(levelDisplay);
  level->type = UI::MoneyText::Types::LevelMoney;
  level->numberOfDecimals = 1;
  auto* custom = TextComponent<UI::MoneyText>(customDisplay);
  custom->type = UI::MoneyText::Types::Custom;
  // A marker that any unwanted write to the custom text would replace.
  customDisplay->text = "authored";
  game->LevelMoney(2.25f);
  core->EarnMoney(10);
  Frames(1);
  EXPECT_EQ(gameDisplay->text, "10");
  // The total is 10 + 2.25 = 12.25, shown without decimals. The level text has one decimal, and
  // its tie at 2.25 goes up to 2.3.
  EXPECT_EQ(totalDisplay->text, "12");
  EXPECT_EQ(levelDisplay->text, "2.3");

  // This sets the level money and does not add to it: the total becomes 10 + 4 = 14.
  game->LevelMoney(4);
  EXPECT_EQ(totalDisplay->text, "14");
  EXPECT_EQ(gameDisplay->text, "10");
  hub->OnGameMoneyChanged.Raise(999);  // the amount carried is not used
  EXPECT_EQ(totalDisplay->text, "14");
  EXPECT_EQ(customDisplay->text, "authored");
  custom->SetMoneyField(1.5f);
  EXPECT_EQ(customDisplay->text, "2");
}

TEST_F(HudTextTest, LastEnabledMoneyTextIsTheActiveOne) {
  auto* manager = Make<UI::UIManager>("Canvas");
  platform::Text* display = nullptr;
  auto* first = TextComponent<UI::MoneyText>(display, "First");
  auto* second = TextComponent<UI::MoneyText>(display, "Second");
  // No frame has run, so a text registers with the manager as soon as it is enabled, and the later
  // one wins. Switching the first off and on makes it the latest again.
  EXPECT_EQ(manager->activeMoneyText.Get(), second);
  first->enabled(false);
  first->enabled(true);
  EXPECT_EQ(manager->activeMoneyText.Get(), first);
}

TEST_F(HudTextTest, CountdownShowsWholeSecondsAndFiresOnceAtZero) {
  platform::SceneObject* holder = Make<platform::Text>("Countdown")->sceneObject();
  auto* countdown = holder->AddComponent<Helpers::CountDownUI>();
  countdown->duration = 3;
  int fired = 0;
  countdown->onCountDownFinished.AddListener([&] { ++fired; });
  // Quarter seconds are exact in binary, so the counter reaches exactly 0.
  std::vector<std::string> shown;
  // Twelve frames of 0.25 s use up the 3 seconds. The samples come from frames 4, 8, 12, 13 and
  // 14, the last two to show that the text stays at 0.
  for (int frame = 1; frame <= 14; ++frame) {
    Frames(1, 0.25f);
    if (frame % 4 == 0 || frame > 11) shown.push_back(holder->GetComponent<platform::Text>()->text);
    // After 11 frames only 2.75 s have passed, so the event must still be outstanding.
    if (frame == 11) {
      EXPECT_EQ(fired, 0);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0", "0", "0"}));
  // Frames run on past the end, so a count of 1 also rules out a repeated event.
  EXPECT_EQ(fired, 1);
}

TEST_F(HudTextTest, CountdownOfZeroNeverRunsOrWrites) {
  auto* display = Make<platform::Text>("Countdown");
  auto* countdown = display->sceneObject()->AddComponent<Helpers::CountDownUI>();
  int fired = 0;
  // No duration is assigned, so the countdown runs with its default and must leave both the event
  // and the display alone.
  countdown->onCountDownFinished.AddListener([&] { ++fired; });
  Frames(5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(display->text, "");
}

TEST_F(HudTextTest, LoadingScreenStartsOpaqueAndFadesOverItsDuration) {
  auto* screen = Make<UI::LoadingScreen>("Loading");
  screen->fadeDuration = 1;
  auto* image = Make<platform::Image>("Image", screen->sceneObject());
  // A value other than 0 or 1, so that the first frame visibly has to overwrite it.
  image->color.a = 0.2f;
  Frames(1);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);

  screen->FadeIn();  // already faded in
  EXPECT_TRUE(screen->FadedIn());
  screen->FadeOut();
  EXPECT_FALSE(screen->FadedIn());
  // 30 frames of 1/60 s are half of the one-second fade. The wide bounds leave room for the exact
  // frame at which it begins.
  Frames(30);
  EXPECT_GT(image->color.a, 0.3f);
  EXPECT_LT(image->color.a, 0.7f);
  // 70 frames in all are about 1.17 s, past the end of the fade, so alpha must stop at exactly 0.
  Frames(40);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);

  screen->FadeIn();
  // FadedIn gives the requested state at once; the image itself needs the following frames to get
  // there.
  EXPECT_TRUE(screen->FadedIn());
  Frames(70);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

}  // namespace
}  // namespace ui_test
