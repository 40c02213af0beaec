#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "platform/sdl/SdlAudio.h"
#include "support/EngineFixture.h"

using namespace tapfall::engine;
using tapfall::testing::EngineTest;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono 440 Hz tone at 44.1 kHz.
void WriteTone(const fs::path& file, double seconds) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t rate = 44100, samples = uint32_t(seconds * rate), bytes = samples * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(16000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

}  // namespace

// Plays through SDL2_mixer into the disk audio driver's file and reads back what the device got.
class SdlAudioDisk : public EngineTest {
protected:
    SdlAudioDisk() {
        WriteTone(folder / "Sounds" / "tone.wav", 0.4);
        Reset({.resourceRoots = {folder}});
        // The disk driver writes the mixed output, in the device format, to a file.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", output.string().c_str(), 1);
    }
    ~SdlAudioDisk() override { fs::remove_all(folder); }

    // Plays the tone through a source (after `prepare`), runs about 0.7 s of real time, closes the
    // device and returns the loudest sample and how many samples were clearly audible.
    std::pair<int, size_t> PlayTone(const std::function<void(AudioSystem&)>& prepare, float pitch = 1) {
        AudioSystem& audio = engine().System<AudioSystem>();
        auto device = std::make_unique<SdlAudio>(engine().log());
        SdlAudio* sdl = device.get();
        if (!sdl->IsOpen()) return {-1, 0};
        EXPECT_EQ(sdl->frequency(), 44100);
        EXPECT_EQ(sdl->outputChannels(), 2);
        EXPECT_EQ(sdl->format(), AUDIO_S16SYS);
        audio.SetBackend(std::move(device));
        prepare(audio);
        AudioSource& s = engine().CreateGameObject("Speaker").AddComponent<AudioSource>();
        s.clip = audio.LoadClip("Sounds/tone");
        s.pitch = pitch;
        s.Play();
        for (int i = 0; i < 42; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        audio.SetBackend(nullptr);  // closes the device, which flushes the file
        std::ifstream in(output, std::ios::binary);
        int loudest = 0;
        size_t audible = 0;
        int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), 2)) {
            loudest = std::max(loudest, std::abs(int(v)));
            if (std::abs(int(v)) > 2000) ++audible;
        }
        return {loudest, audible};
    }

    fs::path folder = fs::temp_directory_path() / ("tapfall-sdlaudio-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path output = folder / "out.raw";
};

TEST_F(SdlAudioDisk, APlayedSoundReachesTheDevice) {
    auto [loudest, audible] = PlayTone([](AudioSystem&) {});
    if (loudest < 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    EXPECT_GT(loudest, 8000);
    // 0.4 s of stereo at 44.1 kHz is 35280 samples; most of a sine lies above an eighth of its peak.
    EXPECT_GT(audible, 20000u);
    EXPECT_LT(audible, 40000u) << "the tone plays once";
}

TEST_F(SdlAudioDisk, APitchedSoundPlaysFasterAndShorter) {
    auto [loudest, audible] = PlayTone([](AudioSystem&) {}, 2);
    if (loudest < 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    EXPECT_GT(loudest, 8000);
    EXPECT_GT(audible, 10000u);
    EXPECT_LT(audible, 20000u) << "twice the pitch lasts half as long";
}

TEST_F(SdlAudioDisk, AGroupAtMinus80DecibelsIsSilent) {
    auto [loudest, audible] = PlayTone([](AudioSystem& audio) { audio.Mixer().SetFloat("soundVolume", -80); });
    if (loudest < 0) GTEST_SKIP() << "SDL has no disk audio driver here";
    EXPECT_EQ(loudest, 0);
    EXPECT_EQ(audible, 0u);
    EXPECT_GT(fs::file_size(output), 10000u) << "the device did run";
}
