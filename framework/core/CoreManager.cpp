/*
 * Keeps the flag that tells whether gameplay runs, moves it through start, win and loss, and
 * changes the stored level and money. Operations check their precondition, change or announce the
 * state and raise the matching hub events; without a hub the state still changes, unannounced.
 * With autoStart on, the routine begun in Start either waits for the level manager's levels or
 * starts the game itself. Update separately smooths the frame time that FPS and GetStats read.
 */
#include "framework/core/CoreManager.h"

#include <cmath>
#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "framework/core/ActionManager.h"
#include "framework/core/LevelManager.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/QualitySettings.h"

PLATFORM_REGISTER_TYPE(Managers::CoreManager, "Managers::CoreManager") {
  using Managers::CoreManager;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("autoSave", &CoreManager::autoSave, kPublicAuthored)
      .Field("autoStart", &CoreManager::autoStart, kPublicAuthored)
      .Field("allowInputOnlyInGameplay", &CoreManager::allowInputOnlyInGameplay, kPublicAuthored)
      .Field("_fpsDeltaTime", &CoreManager::_fpsDeltaTime, kPrivate)
      .Field("_inputController", &CoreManager::_inputController, kPrivate)
      .Field("IsGameStarted", &CoreManager::_isGameStarted, kPrivate)
      .Operation("StartGame", &CoreManager::StartGame)
      .Operation("WinGame", &CoreManager::WinGame)
      .Operation("LostGame", &CoreManager::LostGame)
      .Operation("EarnMoney", &CoreManager::EarnMoney)
      .Operation("ClearSaveData", &CoreManager::ClearSaveData)
      .Operation("IncreaseLevel", &CoreManager::IncreaseLevel)
      .Operation("SetLevel", &CoreManager::SetLevel)
      .Operation("ReloadLevel", &CoreManager::ReloadLevel);
}

namespace Managers {
namespace {
constexpr const char* kFirstSessionKey = "first_session";
constexpr const char* kLevelDuringGameplay =
    "Gameplay is continuing You can not increase level during a gameplay";
}  // namespace

int CoreManager::Level() const {
  return platform::Prefs::GetInt(LevelSaveKey, 0);
}
// Stores without announcing; the public operations raise OnLevelChanged afterwards, so that
// listeners calling Level() already read the new number.
void CoreManager::Level(int value) {
  platform::Prefs::SetInt(LevelSaveKey, value);
}
float CoreManager::GameMoney() const {
  return platform::Prefs::GetFloat(MoneySaveKey, 0);
}
void CoreManager::GameMoney(float value) {
  platform::Prefs::SetFloat(MoneySaveKey, value);
}
bool CoreManager::IsFirstSession() const {
  return platform::Prefs::GetInt(kFirstSessionKey, 1) == 1;
}

void CoreManager::OnCreate() {
  // The remaining steps run even when the registration removed this component.
  Singleton<CoreManager>::OnCreate();
  platform::Screen::orientation(platform::ScreenOrientation::Portrait);
  _inputController = platform::FindObjectOfType<platform::TouchInput>(true);
  if (!_inputController) {
    platform::Log::Error("There is no touch input component in the scene");
    return;
  }
  // Input stays off from here until StartGame turns it on through SetInputEnabled.
  if (allowInputOnlyInGameplay) _inputController->enabled(false);
  platform::QualitySettings::vSyncCount(0);
}

void CoreManager::Start() {
  StartRoutine(StartSequence());
}

platform::Routine CoreManager::StartSequence() {
  LevelManager* levelManager = LevelManager::Request();
  // Without autoStart nothing is subscribed either, so each start has to come from a call to
  // StartGame.
  if (!autoStart) co_return;
  if (levelManager) {
    if (ActionManager* hub = ActionManager::Instance()) {
      // No start happens at this point: the first game, too, waits for OnNewLevelLoaded.
      Subscribe(hub->OnNewLevelLoaded, [this] { StartGameNextFrame(); });
    }
    co_return;
  }
  // The frame of delay lets components that subscribe in their own Start during this frame still
  // hear OnGameStarted.
  co_await platform::NextFrame();
  StartGame();
  if (ActionManager* hub = ActionManager::Instance()) {
    Subscribe(hub->OnLevelChanged, [this](int) { StartGameNextFrame(); });
    Subscribe(hub->OnGameRestarted, [this] { StartGameNextFrame(); });
  }
}

// Defers the start so that the event being raised, and the operation that raised it, finish first.
// If an OnGameWin listener calls SetLevel, the flag is still true at that moment, and a direct
// StartGame would be refused; one frame later WinGame has cleared it.
void CoreManager::StartGameNextFrame() {
  StartRoutine(StartAfterOneFrame());
}

platform::Routine CoreManager::StartAfterOneFrame() {
  co_await platform::NextFrame();
  StartGame();
}

void CoreManager::Update() {
  // The real frame time: the clamped step would hide how slow a stalled frame was.
  _fpsDeltaTime += (platform::Time::realDeltaTime() - _fpsDeltaTime) * 0.1f;
}

void CoreManager::OnDestroy() {
  if (!autoSave) platform::Prefs::DeleteAll();
}

void CoreManager::SetInputEnabled(bool enabled) {
  // With the option off, the component's enabled state is left as the scene or other code set it.
  if (allowInputOnlyInGameplay && _inputController) _inputController->enabled(enabled);
}

void CoreManager::StartGame() {
  if (IsGameStarted()) {
    platform::Log::Error(
        "Game is already started. You can not start the game after it is started already");
    return;
  }
  // The flag is set after the listeners ran, so one that calls WinGame or LostGame from
  // OnGameStarted is refused.
  if (ActionManager* hub = ActionManager::Instance()) hub->OnGameStarted.Raise();
  IsGameStarted(true);
  SetInputEnabled(true);
}

void CoreManager::WinGame() {
  if (!IsGameStarted()) {
    platform::Log::Error("Gameplay is not started you can not trigger win game action");
    return;
  }
  // Listeners run while the flag is still true: IncreaseLevel or ReloadLevel called from OnGameWin
  // or OnGameEnded is refused, while SetLevel goes through.
  if (ActionManager* hub = ActionManager::Instance()) {
    hub->OnGameWin.Raise();
    hub->OnGameEnded.Raise();
  }
  IsGameStarted(false);
  SetInputEnabled(false);
}

void CoreManager::LostGame() {
  if (!IsGameStarted()) {
    platform::Log::Error("Gameplay is not started you can not trigger lost game action");
    return;
  }
  if (ActionManager* hub = ActionManager::Instance()) {
    hub->OnGameLost.Raise();
    hub->OnGameEnded.Raise();
  }
  IsGameStarted(false);
  SetInputEnabled(false);
}

void CoreManager::EarnMoney(float amount) {
  // A negative amount lowers the total without the sufficiency check that SpendMoney makes.
  GameMoney(GameMoney() + amount);
  if (ActionManager* hub = ActionManager::Instance()) hub->OnGameMoneyChanged.Raise(GameMoney());
}

bool CoreManager::SpendMoney(float amount) {
  // Spending the exact balance is allowed: 10 out of 10 leaves 0. A refusal stores nothing and
  // raises nothing.
  if (amount > GameMoney()) return false;
  GameMoney(GameMoney() - amount);
  if (ActionManager* hub = ActionManager::Instance()) hub->OnGameMoneyChanged.Raise(GameMoney());
  return true;
}

void CoreManager::ClearSaveData() {
  platform::Log::Info("Save data cleared!");
  // Level and money read as 0 from here on, but no event tells listeners so; a caller that needs
  // that follows up with SetLevel, as the debug panel does.
  platform::Prefs::DeleteAll();
}

void CoreManager::IncreaseLevel() {
  if (IsGameStarted()) {
    platform::Log::Error(kLevelDuringGameplay);
    return;
  }
  Level(Level() + 1);
  if (ActionManager* hub = ActionManager::Instance()) hub->OnLevelChanged.Raise(Level());
}

void CoreManager::SetLevel(int levelIndex) {
  Level(levelIndex);
  if (ActionManager* hub = ActionManager::Instance()) hub->OnLevelChanged.Raise(Level());
}

void CoreManager::ReloadLevel() {
  if (IsGameStarted()) {
    platform::Log::Error(kLevelDuringGameplay);
    return;
  }
  if (ActionManager* hub = ActionManager::Instance()) {
    hub->OnLevelChanged.Raise(Level());
    hub->OnGameRestarted.Raise();
  }
}

std::optional<std::string_view> CoreManager::GetStats() {
  const float fps = FPS();
  // The band is taken from the unrounded rate: 49.8 is shown as 50 yet stays orange, and 50.0
  // turns green. The same shown number can thus have two colours, which is why the band is passed
  // to the kept text next to the rounded rate.
  const int band = fps < 25 ? 0 : fps < 50 ? 1 : 2;
  const float milliseconds = _fpsDeltaTime * 1000.0f;
  const float shownFps = std::round(fps);
  const std::string& version = platform::Application::version();
  const auto [tenths, side] = Core::ShownTenths(milliseconds);
  return _statsText.For(
      {tenths, side, static_cast<std::uint32_t>(band), Core::StatsWord(shownFps),
       IsGameStarted() ? 1u : 0u},
      version, [&](std::string& text) {
        // Indexed by band, so the order has to follow the limits above: below 25, below 50, the
        // rest.
        constexpr const char* kColours[] = {"<color=red>", "<color=orange>", "<color=green>"};
        fmt::format_to(std::back_inserter(text),
                       FMT_COMPILE("v {}\nGame Started: {}\n{:.1f} ms.{}  ({:.0f} fps)</color>"),
                       version, IsGameStarted() ? "True" : "False", milliseconds, kColours[band],
                       shownFps);
      });
}

}  // namespace Managers
