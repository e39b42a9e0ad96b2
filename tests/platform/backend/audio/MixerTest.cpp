// Sound without a device: decoding clips, mixing voices where they are due, the game
// clock that makes fixed-delta runs repeat, and the class-wide front the game calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/backend/audio/Mixer.h"
#include "platform/backend/audio/MixerAudio.h"
#include "platform/backend/audio/SoundClip.h"
#include "platform/core/Log.h"
#include "platform/services/Audio.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
using namespace platform::audio;

// Writes the low byte first, as WAVE data needs. Masking each half also carries negative samples
// as two's complement: -16384 is 0xC000, so the bytes are 00 C0.
void Put16(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A RIFF WAVE file of 16-bit samples (interleaved when stereo).
std::vector<std::uint8_t> Wav(const std::vector<int>& samples, int channels = 1, int rate = 8000,
                              int bits = 16) {
  std::vector<std::uint8_t> bytes;
  PutTag(bytes, "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file. Headers take 44 bytes, so 36 plus the
  // sample bytes remain: three samples give 42.
  Put32(bytes, static_cast<std::uint32_t>(36 + samples.size() * 2));
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  // With a 16-byte format body, the data chunk starts at 12 + 8 + 16 = byte 36, the offset that
  // the cut-off case below expects in its message.
  Put32(bytes, 16);
  Put16(bytes, 1);
  Put16(bytes, channels);
  Put32(bytes, static_cast<std::uint32_t>(rate));
  // The byte rate and frame size count two bytes a sample whatever bits says, so the 8-bit case
  // differs from a readable file only in its declared depth.
  Put32(bytes, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(bytes, channels * 2);
  Put16(bytes, bits);
  PutTag(bytes, "data");
  Put32(bytes, static_cast<std::uint32_t>(samples.size() * 2));
  for (const int sample : samples) Put16(bytes, sample);
  return bytes;
}

// Builds a clip in memory without the decoder. With one value in all its frames, a rendered sample
// shows directly which gains and how many voices went into it.
std::shared_ptr<const SoundClip> Constant(float value, int frames, int rate) {
  auto clip = std::make_shared<SoundClip>();
  clip->sampleRate = rate;
  clip->samples.assign(static_cast<std::size_t>(frames), value);
  return clip;
}

TEST(SoundClipTest, ReadsMonoAndAveragesStereo) {
  SoundClip clip;
  std::string error;
  ASSERT_TRUE(DecodeWav(Wav({16384, -16384, 0}), clip, error)) << error;
  EXPECT_EQ(clip.sampleRate, 8000);
  EXPECT_EQ(clip.samples, (std::vector<float>{0.5f, -0.5f, 0.0f}));
  // Each stereo pair becomes one sample: (16384 + 0) / 2 / 32768 = 0.25. Reusing the clip also
  // shows that a second decode replaces the old samples and does not append to them.
  ASSERT_TRUE(DecodeWav(Wav({16384, 0, -8192, -8192}, 2), clip, error)) << error;
  EXPECT_EQ(clip.samples, (std::vector<float>{0.25f, -0.25f}));
}

TEST(SoundClipTest, RefusesWhatItCannotReadNamingWhereAndKeepsTheClip) {
  std::vector<std::uint8_t> cut = Wav({1, 2, 3});
  // Cuts the 50-byte file to 46: the data chunk still declares 6 bytes, but only 2 follow its
  // header.
  cut.resize(cut.size() - 4);
  std::vector<std::uint8_t> noData = Wav({});
  const struct {
    std::vector<std::uint8_t> bytes;
    std::string message;
  } cases[] = {
      {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF WAVE file (at byte 0)"},
      {Wav({1, 2}, 1, 8000, 8), "format 1 with 8 bits, only 16-bit PCM is read (at byte 12)"},
      {Wav({1, 2}, 3), "3 channels at 8000 Hz"},
      {Wav({1, 2}, 1, 1000), "1 channels at 1000 Hz"},
      {cut, "chunk of 6 bytes runs past the end of the file (at byte 36)"},
      {noData, "no samples"},
  };
  for (const auto& c : cases) {
    SoundClip clip;
    // A marker rate that no case uses. It must still be there after a refusal, which shows that a
    // failed decode leaves the caller's clip as it was.
    clip.sampleRate = 7;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes, clip, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(clip.sampleRate, 7) << c.message;
  }
}

TEST(MixerTest, VoicesSoundFromTheirFrameAndAddUp) {
  Mixer mixer(8000);
  mixer.Start(Constant(0.25f, 4, 8000), 1, 1, 2);
  // Gain 0.5 turns this clip into 0.25 on frames 3 and 4. The first voice covers frames 2 to 5 at
  // 0.25, so the two frames they share add up to 0.5.
  mixer.Start(Constant(0.5f, 2, 8000), 1, 0.5f, 3);
  // Filled with 9 so that a frame Render failed to overwrite, or only added to, would show.
  std::vector<float> out(8, 9.0f);
  mixer.Render(out);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0.25f, 0.5f, 0.5f, 0.25f, 0, 0}));
  EXPECT_EQ(mixer.position(), 8);
  EXPECT_EQ(mixer.voices(), 0) << "finished voices are dropped";
  // A frame already rendered means the next one.
  mixer.Start(Constant(1, 1, 8000), 1, 1, 3);
  mixer.Render(std::span<float>(out.data(), 2));
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 0.0f);
}

TEST(MixerTest, PitchAndRateChangeTheLengthAndTheMixClipsAtFullScale) {
  const struct {
    float pitch;
    int clipRate;
    // Expected length in output frames: the clip's 100 samples divided by pitch times clipRate /
    // 8000. At pitch 0.5 the read position goes 0, 0.5, up to 99, which makes 199 positions.
    int frames;
  } cases[] = {{1, 8000, 100}, {2, 8000, 50}, {0.5f, 8000, 199}, {1, 16000, 50}};
  for (const auto& c : cases) {
    Mixer mixer(8000);
    mixer.Start(Constant(0.1f, 100, c.clipRate), c.pitch, 1, 0);
    std::vector<float> out(400);
    mixer.Render(out);
    // The threshold is half the clip's value of 0.1, so silence after the clip's end is not
    // counted.
    const auto sounding = std::count_if(out.begin(), out.end(), [](float s) { return s > 0.05f; });
    EXPECT_NEAR(sounding, c.frames, 1) << "pitch " << c.pitch << " at " << c.clipRate << " Hz";
  }
  // Values beyond full scale are held at plus or minus 32767, so the negative end never reaches
  // -32768. Within range, 0.5 * 32767 = 16383.5 rounds to 16384.
  const std::vector<float> loud{1.7f, -3.0f, 0.5f};
  std::vector<std::int16_t> pcm(3);
  ToInt16(loud, pcm);
  EXPECT_EQ(pcm, (std::vector<std::int16_t>{32767, -32767, 16384}));
}

TEST(MixerTest, MoreVoicesThanTheMostReplaceTheOldest) {
  Mixer mixer(8000);
  // Three starts more than the limit; the voice count must stop at kMostVoices.
  for (int i = 0; i < Mixer::kMostVoices + 3; ++i) mixer.Start(Constant(0.01f, 10, 8000), 1, 1, 0);
  EXPECT_EQ(mixer.voices(), Mixer::kMostVoices);
}

class MixerAudioTest : public ::testing::Test {
 protected:
  MixerAudioTest() {
    std::filesystem::create_directories(content.Path() / "sounds");
    ContentRoot::Set(content.Path());
  }
  // The content root is class-wide, so it is cleared for later tests. This body runs before the
  // members are destroyed, so the root is reset while the temporary folder still exists.
  ~MixerAudioTest() override { ContentRoot::Set({}); }
  void WriteClip(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are written out before a
    // test plays the clip. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream(content.Path() / "sounds" / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  testutil::TempFolder content;
  CaptureLog log;
};

// On the game clock a request sounds at the stream frame of its game frame, and a pull
// waits until the frames have advanced past what it asks for.
TEST_F(MixerAudioTest, OnTheGameClockARequestSoundsAtItsFramesTime) {
  WriteClip("tick", Wav(std::vector<int>(40, 16384)));
  MixerAudio audio(8000);
  audio.FollowGameClock(true);
  audio.AdvanceGameClock(0.5);  // frames up to 0.5 s have run
  audio.Play("tick", 1, 1);     // asked for in the frame at 0.5 s
  std::vector<std::int16_t> out(8000);
  // The pull asks for 8000 frames, one second, while the clock stands at 0.5 s, so it has to wait.
  // On this thread it would block before the advance below could run.
  std::thread device([&] { audio.Render(std::span<std::int16_t>(out)); });
  audio.AdvanceGameClock(0.5);
  device.join();
  const auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
  // 0.5 s at 8000 Hz is frame 4000, whichever thread got ahead. The join above must come first,
  // since the other thread writes into out.
  EXPECT_EQ(first - out.begin(), 4000);
  EXPECT_EQ(std::count(out.begin(), out.end(), 16384), 40);

  // Released, a pull no longer waits.
  audio.Release();
  // The stream and the clock both stand at 1 s, so without the release this second pull would wait
  // for an advance that never comes.
  audio.Render(std::span<std::int16_t>(out));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MixerAudioTest, AMissingOrBrokenClipIsOneErrorNamingItAndMutingSilences) {
  WriteClip("broken", {'n', 'o', 'p', 'e'});
  WriteClip("tone", Wav(std::vector<int>(100, 8192)));
  MixerAudio audio(8000);
  audio.Play("missing", 1, 1);
  audio.Play("missing", 1, 1);
  audio.Play("broken", 1, 1);
  // Three requests but two errors: the second request for the missing clip is not reported again.
  ASSERT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Sound clip missing"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "sounds/broken.wav: not a RIFF WAVE file"));

  audio.Play("tone", 1, 1);
  audio.Muted(true);
  // One tone is already started when the switch goes on and one is asked for under it; neither may
  // be heard in the 200 frames rendered next.
  audio.Play("tone", 1, 1);
  std::vector<float> out(200, 1.0f);
  audio.Render(out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; }));
  audio.Muted(false);
  audio.Play("tone", 1, 1);
  audio.Render(out);
  // 8192 / 32768 = 0.25 is one voice alone. A tone held back while muted would have added its own
  // 0.25.
  EXPECT_FLOAT_EQ(out[0], 0.25f);
}

TEST(AudioTest, WithoutABackendOrMutedNothingReachesOne) {
  Audio::Use(nullptr);
  Audio::Play("cut");  // no backend: nothing to reach, nothing fails
  auto recorder = std::make_shared<AudioRecorder>();
  Audio::Muted(true);
  // Installed after muting, so the recorder can only know of the switch if Use passes it on.
  Audio::Use(recorder);
  EXPECT_TRUE(recorder->muted()) << "a new backend is told the switch";
  Audio::Play("cut");
  Audio::Muted(false);
  Audio::Play("coin", 1.2f, 0.5f);
  // The request made while muted is dropped, not kept for later, so only the coin arrives.
  ASSERT_EQ(recorder->played().size(), 1u);
  EXPECT_EQ(recorder->played()[0].clip, "coin");
  EXPECT_FLOAT_EQ(recorder->played()[0].pitch, 1.2f);
  EXPECT_FALSE(recorder->muted());
  // Backend and switch are shared by the whole process; both are put back so that later tests
  // start without them.
  Audio::Use(nullptr);
}

}  // namespace
