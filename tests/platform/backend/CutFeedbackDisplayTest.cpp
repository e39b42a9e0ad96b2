// A cut in the desktop player, in a real window with SDL's audio: the cut sound reaches
// the device (SDL's disk driver, writing the stream to a file) on the cut's frame, a muted
// player writes silence, and the burst shows in the kind's colour where its particles are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/gameplay/Peg.h"
#include "platform/app/AppSession.h"
#include "platform/assets/ContentRoot.h"
#include "platform/backend/audio/Mixer.h"
#include "platform/backend/audio/SoundClip.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Audio.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr float kDelta = 1.0f / 60.0f;
constexpr int kRate = 44100;

std::vector<std::int16_t> ReadSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The cut clip as the mixer renders it at the device's rate, at pitch 1.
std::vector<std::int16_t> ExpectedCut() {
  std::ifstream in(ContentRoot::Get() / "sounds/cut.wav", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto clip = std::make_shared<audio::SoundClip>();
  std::string error;
  if (!audio::DecodeWav(bytes, *clip, error)) return {};
  audio::Mixer mixer(kRate);
  mixer.Start(clip, 1, 1, 0);
  std::vector<float> mixed(static_cast<std::size_t>(clip->seconds() * kRate));
  mixer.Render(mixed);
  std::vector<std::int16_t> pcm(mixed.size());
  audio::ToInt16(mixed, pcm);
  return pcm;
}

class CutFeedbackDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  }
  ~CutFeedbackDisplayTest() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    Audio::Muted(false);
  }
  /// Starts the shipped main scene (its field placed, play running) in a window of a fixed
  /// frame delta, the sound on SDL's disk driver; `muted` stores the mute preference first.
  /// A small window draws faster where only the sound matters.
  void Start(bool muted, int width = 540, int height = 960) {
    if (muted) SqlitePreferenceStore(_data->Path() / "preferences.sqlite").SetInt("sound_muted", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (_data->Path() / "sound.raw").c_str(), 1);
    // The game clock paces the stream; the driver need not wait as well.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string error;
    DesktopSettings window;
    window.width = width;
    window.height = height;
    auto backend = DesktopBackend::Open(window, error);
    ASSERT_NE(backend, nullptr) << error;
    _backend = backend.get();
    _backend->UseFixedDelta(kDelta);
    AppOptions options;
    options.scene = "scenes/Main.json";
    options.dataDir = _data->Path().string();
    options.waitForRemoteConfigInFrame = true;
    _session = std::make_unique<AppSession>(options, std::move(backend));
    ASSERT_TRUE(_session->started());
    Run(20);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      _session->RunFrame();
      ++_frames;
    }
  }
  /// Cuts the first unlocked peg between two frames, so that it belongs to the next.
  Game::Peg* Cut() {
    for (Game::Peg* peg : Game::Peg::OnField()) {
      if (peg->IsChainStrengthEnough() && !peg->IsBroken()) {
        peg->CutHead();
        return peg;
      }
    }
    return nullptr;
  }
  /// Ends the session (the device writes what it has and closes) and reads the stream.
  std::vector<std::int16_t> Stream() {
    _session.reset();
    return ReadSamples(_data->Path() / "sound.raw");
  }

  std::unique_ptr<testutil::TempFolder> _data = std::make_unique<testutil::TempFolder>();
  DesktopBackend* _backend = nullptr;
  std::unique_ptr<AppSession> _session;
  int _frames = 0;
};

TEST_F(CutFeedbackDisplayTest, TheCutSoundLeavesOnTheCutsFrameAndMutedTheStreamIsSilent) {
  for (const bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "sound on");
    _data = std::make_unique<testutil::TempFolder>();
    _frames = 0;
    Start(muted, 270, 480);
    ASSERT_NE(Cut(), nullptr);
    const int cutFrame = _frames;
    Run(30);
    const std::vector<std::int16_t> stream = Stream();
    const auto cutAt = static_cast<std::ptrdiff_t>(cutFrame * kDelta * kRate);
    ASSERT_GT(static_cast<std::ptrdiff_t>(stream.size()), cutAt + kRate / 4)
        << "the device wrote the frames' stream";
    if (muted) {
      EXPECT_EQ(std::count(stream.begin(), stream.end(), 0),
                static_cast<std::ptrdiff_t>(stream.size()))
          << "a muted stream is silent";
      continue;
    }
    const auto first =
        std::find_if(stream.begin(), stream.end(), [](std::int16_t s) { return std::abs(s) > 64; });
    ASSERT_NE(first, stream.end()) << "the cut sounded";
    const double late = static_cast<double>((first - stream.begin()) - cutAt) / kRate;
    EXPECT_GE(late, 0.0) << "nothing sounded before the cut";
    EXPECT_LE(late, 0.05);
    // It is the cut clip, sample for sample, from the frame on (give or take the rounding
    // of the frame's time to a sample).
    const std::vector<std::int16_t> expected = ExpectedCut();
    ASSERT_FALSE(expected.empty());
    int fewestDiffering = static_cast<int>(expected.size());
    for (std::ptrdiff_t shift = -2; shift <= 2; ++shift) {
      int differing = 0;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto at = static_cast<std::size_t>(cutAt + shift) + i;
        if (std::abs(stream[at] - expected[i]) > 2) ++differing;
      }
      fewestDiffering = std::min(fewestDiffering, differing);
    }
    EXPECT_LT(fewestDiffering, static_cast<int>(expected.size()) / 100);
  }
}

// Where the burst's particles are, the picture shows the cut head's colour.
TEST_F(CutFeedbackDisplayTest, TheBurstShowsInTheKindsColourWhereItsParticlesAre) {
  Start(true);
  Game::Peg* peg = Cut();
  ASSERT_NE(peg, nullptr);
  const Color kind = SceneObject::Find("Sparks")->GetComponent<ParticleSystem>()->startColor;
  Run(4);
  const FrameImage frame = _backend->ReadFrame();
  const auto* sparks = SceneObject::Find("Sparks")->GetComponent<ParticleSystem>();
  std::vector<Particle> live(static_cast<std::size_t>(sparks->particleCount()));
  sparks->GetParticles(live);
  ASSERT_GE(live.size(), 8u);
  const float scale = 1.0f / _backend->screenScale();
  int inColour = 0;
  int seen = 0;
  for (const Particle& particle : live) {
    const Vec3 screen = Camera::main()->WorldToScreenPoint(particle.position);
    const int x = static_cast<int>(screen.x * scale);
    const int y = frame.height - 1 - static_cast<int>(screen.y * scale);
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
    ++seen;
    const std::uint8_t* p = &frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4];
    // The kind's dominant channel leads in the picture too.
    const int r = p[0];
    const int g = p[1];
    const int b = p[2];
    const bool redKind = kind.r > kind.g + 0.3f && kind.r > kind.b + 0.3f;
    if (redKind ? (r > g + 50 && r > b + 50)
                : (std::abs(r - kind.r * 255) < 60 && std::abs(g - kind.g * 255) < 60 &&
                   std::abs(b - kind.b * 255) < 60)) {
      ++inColour;
    }
  }
  ASSERT_GT(seen, 0);
  EXPECT_GE(inColour * 10, seen * 7) << inColour << " of " << seen;
}

}  // namespace
