/*
 * Runs the audio system against real sound files, from loading a clip to the gain its voices play
 * at. The fixture writes short WAV tones to a temporary folder and rebuilds the engine with that
 * folder as its resource root. Tests then start sources, advance frames with Step or RunSeconds,
 * and read the result from the voice count and the log of started sounds. One test swaps in its
 * own back end to see the gains sent to the device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono sine WAV of the given length.
void WriteTone(const fs::path& file, double seconds, int rate = 22050) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per mono sample: 0.5 s at 22050 Hz gives 11025 samples and 22050 bytes.
    uint32_t samples = uint32_t(seconds * rate), bytes = samples * 2;
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes for the usual headers, the sample
    // data, and 10 for the extra LIST chunk (8 of header, 2 of content).
    u32(36 + bytes + 10);
    out.write("WAVE", 4);
    out.write("LIST", 4);  // a chunk the reader must skip
    u32(2);
    u16(0);
    out.write("fmt ", 4);
    u32(16);
    // Format 1 is plain PCM, followed by the channel count of one.
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    // Bytes per second, then bytes per sample frame and bits per sample. The three must agree,
    // since a length can be derived from them.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The cast goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined. The peak of 12000 stays well inside the 16-bit range.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(12000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

}  // namespace

// Fixture with two tones on disk, click (0.5 s) and long (2 s). The folder member is initialised
// before the constructor body runs, so its path is ready when the tones are written.
class Audio : public EngineTest {
protected:
    Audio() {
        WriteTone(folder / "Sounds" / "click.wav", 0.5);
        WriteTone(folder / "Sounds" / "long.wav", 2.0);
        // Rebuilds the engine with the temporary folder as its only resource root, so clip names
        // such as "Sounds/click" are looked up there.
        Reset({.resourceRoots = {folder}});
    }
    ~Audio() override { fs::remove_all(folder); }
    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    AudioSource& Source(const std::string& name = "Speaker") {
        return engine().CreateGameObject(name).AddComponent<AudioSource>();
    }
    // The process id and the test name keep tests that run at the same time from sharing a folder
    // and deleting each other's files.
    fs::path folder = fs::temp_directory_path() / ("tapfall-audio-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(Audio, ClipLengthsComeFromTheFileHeaders) {
    AudioClipRef click = audio().LoadClip("Sounds/click");
    ASSERT_NE(click, nullptr);
    // 22050 bytes of data at 44100 bytes per second make 0.5 s.
    EXPECT_NEAR(click->length, 0.5, 1e-4);
    EXPECT_EQ(click->frequency, 22050);
    EXPECT_EQ(click->channels, 1);
    EXPECT_FALSE(click->streamed);
    // Compares the references, so a second load must hand back the same clip object and not an
    // equal one.
    EXPECT_EQ(audio().LoadClip("Sounds/click"), click) << "clips are cached";
    EXPECT_EQ(audio().LoadClip("Sounds/none"), nullptr);
    EXPECT_TRUE(engine().log().Contains("Sounds/none"));
    // A file that is not a sound is an error naming it.
    { std::ofstream(folder / "Sounds" / "junk.wav") << "not a sound"; }
    EXPECT_THROW(audio().RequireClip("Sounds/junk"), DataError);

    // Ogg Vorbis: the length is the last page's sample position over the rate.
    fs::path ogg = folder / "Music" / "theme.ogg";
    fs::create_directories(ogg.parent_path());
    std::string cmd = "sox -q -n -r 44100 -c 2 '" + ogg.string() + "' synth 1.5 sine 330 2>/dev/null";
    // Without a sox that can write Ogg the rest is skipped; the WAV checks above have already run
    // by then.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg here";
    AudioClipRef theme = audio().LoadClip("Music/theme");
    ASSERT_NE(theme, nullptr);
    // 1.5 s at 44100 Hz puts the last sample position at 66150.
    EXPECT_NEAR(theme->length, 1.5, 1e-3);
    EXPECT_EQ(theme->frequency, 44100);
    EXPECT_EQ(theme->channels, 2);
    EXPECT_TRUE(theme->streamed) << "music is streamed";
}

TEST_F(Audio, PlayOneShotOverlapsAndEveryStartIsLogged) {
    AudioSource& s = Source();
    AudioClipRef click = audio().LoadClip("Sounds/click");
    s.PlayOneShot(click);
    // A frame passes between the two starts so that their logged times differ, which is checked
    // below.
    Step();
    s.PlayOneShot(click, 0.5f);
    EXPECT_EQ(audio().VoiceCount(), 2u) << "the second does not cut the first";
    ASSERT_EQ(audio().PlayedCount("Sounds/click"), 2u);
    const auto& log = audio().PlayedLog();
    EXPECT_EQ(log[0].source, "Speaker");
    EXPECT_FLOAT_EQ(log[0].gain, 1);
    EXPECT_FLOAT_EQ(log[1].gain, 0.5f);
    EXPECT_GT(log[1].realTime, log[0].realTime);
    EXPECT_FALSE(s.isPlaying()) << "one-shots are not the source's own clip";
    // Longer than the 0.5 s clip, so both voices have run out.
    RunSeconds(0.6);
    EXPECT_EQ(audio().VoiceCount(), 0u) << "voices end after their clip's length";
    s.PlayOneShot(nullptr);
    EXPECT_EQ(audio().PlayedTotal(), 2u) << "a missing clip plays nothing";
}

TEST_F(Audio, PlayDelayedStartsAfterItsDelayInRealTime) {
    AudioSource& s = Source();
    s.clip = audio().LoadClip("Sounds/click");
    // If the delay followed scaled time, the clip would start after 0.125 s and the check at 0.45
    // s would already find it.
    engine().time().timeScale = 4;  // sound runs on real time
    double start = engine().time().unscaledTime;
    s.PlayDelayed(0.5);
    EXPECT_TRUE(s.isPlaying()) << "a scheduled clip counts as playing";
    RunSeconds(0.45);
    EXPECT_EQ(audio().PlayedTotal(), 0u);
    // Brings the total to 0.55 s, just past the delay.
    RunSeconds(0.1);
    ASSERT_EQ(audio().PlayedTotal(), 1u);
    double at = audio().PlayedLog()[0].realTime - start;
    EXPECT_GE(at, 0.5 - 1e-9);
    // A start can only happen on a frame, so it may come up to one 60 Hz frame late, but not
    // early.
    EXPECT_LT(at, 0.5 + 1.0 / 60 + 1e-9);
    RunSeconds(0.6);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, PlayRestartsStopEndsAllAndDisablingSilences) {
    AudioSource& s = Source();
    s.clip = audio().LoadClip("Sounds/long");
    s.Play();
    s.PlayOneShot(audio().LoadClip("Sounds/click"));
    s.Play();
    // Three starts leave two voices: the second Play ended the first one, and the click goes on
    // beside it.
    EXPECT_EQ(audio().VoiceCount(), 2u) << "Play replaces the source's own voice, not its one-shots";
    s.Stop();
    EXPECT_EQ(audio().VoiceCount(), 0u);
    s.loop = true;
    s.Play();
    // Longer than the 2 s clip, so only the loop can keep it playing.
    RunSeconds(3);
    EXPECT_TRUE(s.isPlaying()) << "a looping clip goes on";
    s.gameObject().SetActive(false);
    EXPECT_EQ(audio().VoiceCount(), 0u);
    s.Play();
    EXPECT_EQ(audio().VoiceCount(), 0u) << "an inactive source plays nothing";
    s.playOnAwake = true;
    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake plays on enable";
}

TEST_F(Audio, MixerVolumeAndMuteFollowPlayingVoices) {
    // A back end that keeps the last gain of every voice (shared: the engine outlives this body).
    struct Device : AudioBackend {
        std::shared_ptr<std::map<uint64_t, float>> gains = std::make_shared<std::map<uint64_t, float>>();
        bool StartVoice(uint64_t v, const AudioClip&, float g, float, bool) override { return (*gains)[v] = g, true; }
        void StopVoice(uint64_t v) override { gains->erase(v); }
        void SetVoiceGain(uint64_t v, float g) override { (*gains)[v] = g; }
    };
    auto device = std::make_unique<Device>();
    // The map is taken before the move, since the local device pointer is null afterwards.
    auto shared = device->gains;
    auto& gains = *shared;
    audio().SetBackend(std::move(device));

    AudioSource& sound = Source("Sound");
    AudioSource& music = Source("Music");
    music.outputGroup = "Music";
    sound.clip = music.clip = audio().LoadClip("Sounds/long");
    sound.volume = 0.5f;
    sound.Play();
    music.Play();
    ASSERT_EQ(gains.size(), 2u);
    // The map is ordered by voice id. The sound source started first, so begin() is its voice and
    // rbegin() is the music's, as long as ids rise with each start.
    EXPECT_FLOAT_EQ(gains.begin()->second, 0.5f);
    audio().Mixer().SetFloat("soundVolume", -80);
    audio().Mixer().SetFloat("musicVolume", -6.0206f);
    // The gains of voices that are already playing are checked after a frame has run, not right
    // after the mixer is changed.
    Step();
    EXPECT_EQ(gains.begin()->second, 0.f);
    EXPECT_NEAR(gains.rbegin()->second, 0.5f, 1e-5f);
    music.mute = true;
    Step();
    EXPECT_EQ(gains.rbegin()->second, 0.f);
    // What the log shows is the gain at the start.
    sound.PlayOneShot(sound.clip);
    // The Sound group is still at -80 dB here, so the new voice starts at zero although the
    // source's own volume is 0.5.
    EXPECT_EQ(audio().PlayedLog().back().gain, 0.f);
    EXPECT_EQ(audio().PlayedLog().back().group, "Sound");
}

TEST_F(Audio, TemplatesNameClipsAndMissingOnesAreErrors) {
    Json tree = Json::parse(R"({ "name": "Snail", "components": [ { "type": "AudioSource", "clip": "Sounds/click",
        "volume": 0.3, "outputGroup": "Music", "playOnAwake": true } ] })");
    GameObject& go = ObjectTemplate("Prefabs/Snail", tree).Instantiate(engine());
    auto* s = go.GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    // The Music group is at 0 dB, so the source's volume of 0.3 is the whole gain.
    EXPECT_NEAR(audio().PlayedLog().back().gain, 0.3f, 1e-6f);
    GameObject& copy = engine().Instantiate(go);
    EXPECT_EQ(audio().PlayedTotal(), 2u) << "a copy keeps the settings and plays on its own awake";
    EXPECT_FLOAT_EQ(copy.GetComponent<AudioSource>()->volume, 0.3f);

    Json bad = Json::parse(R"({ "name": "Bad", "components": [ { "type": "AudioSource", "clip": "Sounds/nothing" } ] })");
    // A plain try block is used because the message must be inspected too: it has to name the clip
    // that could not be found.
    try {
        ObjectTemplate("Prefabs/Bad", bad).Instantiate(engine());
        ADD_FAILURE() << "a missing sound was accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Sounds/nothing"), std::string::npos) << e.what();
    }
}
